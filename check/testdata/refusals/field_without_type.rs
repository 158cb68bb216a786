// refused at 4:10: unexpected end of input, expected type
// a named field without its type
// rustc: expected type, found `}` at 4:15
struct A { a: }
