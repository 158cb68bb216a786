use vexo_derive::Float;

// The impl header names the type without its parameters.
#[derive(Float)]
struct Wrap<T>(T);

fn main() {}
