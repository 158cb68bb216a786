#[vexo_traits = 2.5]
#[vexo_traits = "fine"]
struct Meters(f64);
