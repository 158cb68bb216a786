// refused at 4:1: expected one of `struct`, `enum`, `union`
// `union` not followed by a name is no keyword
// rustc: missing `struct` for struct definition at 4:1
union { a: u8 }
