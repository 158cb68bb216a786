#[vexo_traits = 1]
enum E { A }
