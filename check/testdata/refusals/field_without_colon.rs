// refused at 4:14: expected `:`
// a named field without `:`
// rustc: expected `:`, found `u8` at 4:14
struct A { a u8 }
