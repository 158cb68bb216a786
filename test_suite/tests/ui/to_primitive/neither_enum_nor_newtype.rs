use vexo_derive::ToPrimitive;

#[derive(ToPrimitive)]
struct Pair(f64, f64);

#[derive(ToPrimitive)]
struct Unit;

#[derive(ToPrimitive)]
struct Empty();

#[derive(ToPrimitive)]
struct Braced {}

#[derive(ToPrimitive)]
struct TwoNamed {
    a: f64,
    b: f64,
}

#[derive(ToPrimitive)]
union Bits {
    int: u32,
    float: f32,
}

#[allow(non_camel_case_types)]
#[derive(ToPrimitive)]
struct r#loop(u8, u8);

fn main() {}
