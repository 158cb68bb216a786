// refused at 4:31: expected `;`
// a stray `=` in the where-clause
// rustc: expected one of `#`, `;`, lifetime, or type, found `=` at 4:31
struct A<T>(T) where T: Copy, = ;
