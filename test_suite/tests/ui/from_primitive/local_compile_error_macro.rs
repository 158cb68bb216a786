// Crate-local `compile_error!` and `assert!` macros change nothing the derive
// emits: the definition's parse error still reaches the user, at the token.
#![allow(unused_macros)]

macro_rules! compile_error {
    ($($t:tt)*) => {};
}
macro_rules! assert {
    ($($t:tt)*) => {};
}

#[derive(vexo_derive::FromPrimitive)]
struct Broken(u8 u8);

fn main() {}
