// refused at 4:8: expected identifier
// no name
// rustc: expected identifier, found `<` at 4:8
struct <T> {}
