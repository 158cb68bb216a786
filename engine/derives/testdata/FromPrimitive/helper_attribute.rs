#[vexo_traits = "other"]
struct Meters(f64);
