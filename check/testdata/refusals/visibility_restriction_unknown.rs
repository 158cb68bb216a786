// refused at 4:5: incorrect visibility restriction
// `pub(foo)` is no visibility: `pub(in foo)` would be
// rustc: incorrect visibility restriction at 4:5
pub(foo) struct A;
