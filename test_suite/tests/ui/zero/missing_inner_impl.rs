use vexo_derive::Zero;

// The field's type has no `Zero`: the compiler points at it in this
// definition.
#[derive(Zero)]
struct Label(String);

fn main() {}
