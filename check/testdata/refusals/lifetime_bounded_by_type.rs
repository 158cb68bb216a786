// refused at 4:14: expected `,` or `>`
// a lifetime's bounds are lifetimes
// rustc: expected one of `,`, `>`, or lifetime, found `T` at 4:14
struct A<'a: T>(&'a u8);
