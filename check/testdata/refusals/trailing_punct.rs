// refused at 4:15: unexpected token
// the first token after a complete definition
// rustc: expected item, found `=` at 4:15
struct A(u8); =
