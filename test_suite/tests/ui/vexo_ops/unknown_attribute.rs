use vexo_derive::VexoOps;

// `VexoOps` registers no helper attribute, so on its own the compiler does
// not know `vexo_traits`.
#[derive(VexoOps)]
#[vexo_traits = "other"]
struct Meters(f64);

fn main() {}
