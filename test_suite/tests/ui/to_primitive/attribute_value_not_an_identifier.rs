use vexo_derive::ToPrimitive;

#[derive(ToPrimitive)]
#[vexo_traits = ""]
struct Blank(u8);

#[derive(ToPrimitive)]
#[vexo_traits = "vexo_traits::inner"]
enum Path {
    A,
}

#[derive(ToPrimitive)]
#[vexo_traits = "r#x"]
struct RawPrefix(u8);

fn main() {}
