// refused at 4:2: unexpected end of input, expected one of `struct`, `enum`, `union`
// attributes and nothing after them
// rustc: expected item after attributes at 4:1
#[derive(Debug)]
