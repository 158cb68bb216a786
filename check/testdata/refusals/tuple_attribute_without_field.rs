// refused at 4:9: unexpected end of input, expected type
// an attribute with no field after it
// rustc: expected type, found `)` at 4:19
struct A(#[cfg(x)]);
