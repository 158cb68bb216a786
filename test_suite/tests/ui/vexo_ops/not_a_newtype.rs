use vexo_derive::VexoOps;

#[derive(VexoOps)]
enum Unit {
    A,
}

// One variant with one field is still an enum, not a newtype.
#[derive(VexoOps)]
enum Wrapper {
    A(f64),
}

#[derive(VexoOps)]
struct Pair(f64, f64);

#[derive(VexoOps)]
struct Named {
    value: f64,
}

fn main() {}
