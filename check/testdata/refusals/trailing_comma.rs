// refused at 4:14: unexpected token
// the first token after a complete definition
// rustc: expected item, found `,` at 4:14
enum E { A } ,
