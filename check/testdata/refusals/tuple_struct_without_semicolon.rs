// refused at 4:9: unexpected end of input, expected `;`
// the end: a tuple struct needs its `;`
// rustc: expected one of `;` or `where`, found `<eof>` at 4:12
struct A(u8)
