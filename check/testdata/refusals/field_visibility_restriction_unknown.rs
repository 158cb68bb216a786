// refused at 4:16: incorrect visibility restriction
// `pub(x)` is no visibility
// rustc: incorrect visibility restriction at 4:16
struct A { pub(x) a: u8 }
