// refused at 4:12: expected `,` or `>`
// the parameter list is never closed
// rustc: expected one of `,`, `:`, `=`, or `>`, found `{` at 4:12
struct A<T {}
