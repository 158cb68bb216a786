// refused at 4:21: expected `:`
// a predicate without `:`
// rustc: expected one of `!`, `(`, `+`, `::`, `:`, `<`, `==`, or `=`, found `Copy` at 4:21
struct A<T> where T Copy {}
