#[vexo_traits = other]
#[vexo_traits(list)]
#[vexo_traits]
struct Meters(f64);
