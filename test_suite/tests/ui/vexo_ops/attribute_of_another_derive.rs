use vexo_derive::{VexoOps, Zero};

// The malformed attribute is reported by `Zero` alone: `VexoOps` expands
// and says nothing about it.
#[derive(VexoOps, Zero)]
#[vexo_traits = 1]
struct Meters(f64);

fn main() {}
