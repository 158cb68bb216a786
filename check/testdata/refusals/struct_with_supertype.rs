// refused at 4:9: expected one of `<`, `where`, `{`, `(`, `;`
// no `:` after a type's name
// rustc: expected `where`, `{`, `(`, or `;` after struct name, found `:` at 4:9
struct A: u8 {}
