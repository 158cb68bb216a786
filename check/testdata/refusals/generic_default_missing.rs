// refused at 4:14: expected type
// `=` without a default type
// rustc: expected type, found `>` at 4:14
struct A<T = >(T);
