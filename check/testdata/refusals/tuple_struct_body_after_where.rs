// refused at 4:30: expected `;`
// a tuple struct ends with `;` after its where-clause
// rustc: expected one of `(`, `+`, `,`, `::`, `;`, or `<`, found `{` at 4:30
struct A<T>(T) where T: Copy {}
