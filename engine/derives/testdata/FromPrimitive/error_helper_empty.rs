#[vexo_traits = ""]
struct Meters(f64);
