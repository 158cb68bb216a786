// refused at 4:18: expected `,` or `}`
// two fields without `,`
// rustc: expected `,`, or `}`, found `b` at 4:17
struct A { a: u8 b: u8 }
