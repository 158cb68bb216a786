// refused at 4:10: unexpected end of input, expected expression
// an array type without its length
// rustc: expected expression, found `]` at 4:15
struct A([u8; ]);
