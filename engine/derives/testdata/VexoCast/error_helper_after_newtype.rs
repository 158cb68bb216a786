#[vexo_traits = 1]
struct Meters(f64);
