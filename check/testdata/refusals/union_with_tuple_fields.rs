// refused at 4:8: expected `where` or `{`
// a union has named fields only
// rustc: expected `where` or `{` after union name, found `(` at 4:8
union U(u8);
