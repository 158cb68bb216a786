#[vexo_traits = ""]
struct Named { value: f64 }
