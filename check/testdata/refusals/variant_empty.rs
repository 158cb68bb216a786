// refused at 4:13: expected identifier
// an empty variant
// rustc: expected identifier, found `,` at 4:13
enum E { A, , B }
