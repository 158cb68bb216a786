#[vexo_traits = "other"]
enum Color { Red }
