// refused at 4:10: unexpected end of input, expected identifier
// an attribute with no field after it
// rustc: expected identifier, found `}` at 4:29
struct A { a: u8, #[cfg(x)] }
