// refused at 4:29: expected `:`
// a predicate that is only a type
// rustc: expected one of `!`, `(`, `+`, `::`, `:`, `<`, `==`, or `=`, found `;` at 4:29
struct A<T> where T: Copy, U;
