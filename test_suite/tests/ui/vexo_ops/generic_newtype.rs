use vexo_derive::VexoOps;

// The impl headers name the type without its parameters.
#[derive(VexoOps)]
struct Wrap<T>(T);

fn main() {}
