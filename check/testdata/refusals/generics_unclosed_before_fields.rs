// refused at 4:11: expected `,` or `>`
// the parameter list is never closed
// rustc: expected one of `,`, `:`, `=`, or `>`, found `(` at 4:11
struct A<T(T);
