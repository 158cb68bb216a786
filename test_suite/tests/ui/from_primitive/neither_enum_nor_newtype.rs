use vexo_derive::FromPrimitive;

#[derive(FromPrimitive)]
struct Pair(f64, f64);

#[derive(FromPrimitive)]
struct Unit;

#[derive(FromPrimitive)]
struct Empty();

#[derive(FromPrimitive)]
struct Braced {}

#[derive(FromPrimitive)]
struct TwoNamed {
    a: f64,
    b: f64,
}

#[derive(FromPrimitive)]
union Bits {
    int: u32,
    float: f32,
}

#[allow(non_camel_case_types)]
#[derive(FromPrimitive)]
struct r#loop(u8, u8);

fn main() {}
