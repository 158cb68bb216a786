#[vexo_traits = "other"]
struct Meters(pub f64);
