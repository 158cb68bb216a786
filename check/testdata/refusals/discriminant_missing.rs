// refused at 4:8: unexpected end of input, expected expression
// `=` without a discriminant
// rustc: expected expression, found `}` at 4:14
enum E { A = }
