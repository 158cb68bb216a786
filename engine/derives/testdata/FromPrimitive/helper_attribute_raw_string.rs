#[vexo_traits = r"other"]
enum Color { Red }
