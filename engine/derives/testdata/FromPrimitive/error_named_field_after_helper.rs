#[vexo_traits = 1]
struct Named { value: f64 }
