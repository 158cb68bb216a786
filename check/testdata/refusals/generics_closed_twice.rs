// refused at 4:12: expected one of `where`, `{`, `(`, `;`
// one `>` too many
// rustc: expected `where`, `{`, `(`, or `;` after struct name, found `>` at 4:12
struct A<T>> {}
