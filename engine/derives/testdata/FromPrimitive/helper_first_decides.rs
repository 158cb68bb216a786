#[doc = "docs come first"]
#[vexo_traits = "first"]
#[vexo_traits = 1]
struct Meters(f64);
