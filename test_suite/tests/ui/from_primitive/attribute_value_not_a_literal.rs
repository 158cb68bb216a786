use vexo_derive::FromPrimitive;

// The compiler refuses the attribute itself. The derive skips it without a
// message of its own and falls back to the default library name, whose
// wrapped impl resolves: the only error is the compiler's.
#[derive(FromPrimitive)]
#[vexo_traits = other]
struct Meters(f64);

fn main() {}
