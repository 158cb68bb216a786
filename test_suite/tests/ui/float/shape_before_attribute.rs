use vexo_derive::Float;

// The shape is checked before the helper attribute is read.
#[derive(Float)]
#[vexo_traits = 1]
enum Sign {
    Plus,
}

fn main() {}
