// refused at 4:27: expected `{` or `;`
// a stray token in the where-clause
// rustc: expected `{` after struct name, found `5` at 4:27
struct A<T> where T: Copy 5 {}
