// refused at 4:13: unexpected token
// the first token after a complete definition
// rustc: expected item, found `5` at 4:13
struct A {} 5
