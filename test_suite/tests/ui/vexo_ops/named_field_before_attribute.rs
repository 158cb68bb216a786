use vexo_derive::{ToPrimitive, VexoOps};

// `ToPrimitive` reads its helper attribute first and reports it; `VexoOps`
// never reads it and reports the named field.
#[derive(ToPrimitive, VexoOps)]
#[vexo_traits = 1]
struct Named {
    value: f64,
}

fn main() {}
