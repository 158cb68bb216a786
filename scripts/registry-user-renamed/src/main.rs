//! The library renamed in Cargo.toml; `#[vexo_traits = "numeric"]` makes the
//! emitted paths start with that name.

use numeric::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, Zero};

#[derive(Debug, Clone, Copy, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoCast, Zero, One, Vexo, Float)]
#[vexo_traits = "numeric"]
struct Meters(f64);

#[derive(Debug, PartialEq, FromPrimitive, ToPrimitive)]
#[vexo_traits = "numeric"]
enum Color {
    Red,
    Green = 5,
    Blue,
}

fn main() {
    assert_eq!(Meters::from_i16(-4), Some(Meters(-4.0)));
    assert_eq!(Meters(1e300).to_f32(), None);
    assert_eq!(<Meters as VexoCast>::from(3_u8), Some(Meters(3.0)));
    assert!(Meters::one().is_one());
    assert!(Meters::from_str_radix("8", 16).is_err());
    assert_eq!(Meters(-2.0).abs(), Meters(2.0));
    assert_eq!(Color::from_u64(0), Some(Color::Red));
    assert_eq!(Color::Blue.to_i8(), Some(6));
    println!("registry user (renamed, helper attribute): every derive works");
}
