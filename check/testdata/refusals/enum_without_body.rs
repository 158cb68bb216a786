// refused at 4:7: expected `where` or `{`
// an enum needs its braces
// rustc: expected `{}`, found `;` at 4:7
enum E;
