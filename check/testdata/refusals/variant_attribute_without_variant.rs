// refused at 4:8: unexpected end of input, expected identifier
// an attribute with no variant after it
// rustc: expected identifier, found `}` at 4:20
enum E { #[cfg(x)] }
