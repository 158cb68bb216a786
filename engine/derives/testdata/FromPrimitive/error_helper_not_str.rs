#[vexo_traits = true]
enum E { A }
