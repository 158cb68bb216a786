// refused at 4:18: expected expression
// a discriminant that stops after an operator
// rustc: expected expression, found `,` at 4:18
enum E { A = 1 + , }
