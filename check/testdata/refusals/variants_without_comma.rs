// refused at 4:16: expected `,` or `}`
// two variants without `,`
// rustc: expected one of `,`, `=`, or `}`, found `B` at 4:16
enum E { A(u8) B }
