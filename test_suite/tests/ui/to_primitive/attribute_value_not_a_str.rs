use vexo_derive::ToPrimitive;

#[derive(ToPrimitive)]
#[vexo_traits = 1]
struct Integer(u8);

#[derive(ToPrimitive)]
#[vexo_traits = b'o']
enum Byte {
    A,
}

// The first `vexo_traits` attribute decides, even when a later one is valid.
#[derive(ToPrimitive)]
#[vexo_traits = 2.5]
#[vexo_traits = "vexo_traits"]
struct FirstDecides(u8);

fn main() {}
