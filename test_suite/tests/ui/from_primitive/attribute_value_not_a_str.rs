use vexo_derive::FromPrimitive;

#[derive(FromPrimitive)]
#[vexo_traits = 1]
struct Integer(u8);

#[derive(FromPrimitive)]
#[vexo_traits = true]
enum Boolean {
    A,
}

#[derive(FromPrimitive)]
#[vexo_traits = b"other"]
struct ByteString(u8);

#[derive(FromPrimitive)]
#[vexo_traits = 'o']
struct Character(u8);

// The first `vexo_traits` attribute decides, even when a later one is valid.
#[derive(FromPrimitive)]
#[vexo_traits = 2.5]
#[vexo_traits = "vexo_traits"]
struct FirstDecides(u8);

fn main() {}
