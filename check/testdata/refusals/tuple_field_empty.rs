// refused at 4:13: expected type
// an empty tuple field
// rustc: expected type, found `,` at 4:13
struct A(u8,,);
