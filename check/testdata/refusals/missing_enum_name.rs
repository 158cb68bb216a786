// refused at 4:6: expected identifier
// no name
// rustc: expected identifier, found `{` at 4:6
enum { A }
