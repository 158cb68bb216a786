// refused at 4:27: expected type
// an empty predicate
// rustc: expected `{` after struct name, found `,` at 4:27
struct A<T> where T: Copy,, {}
