//! The one-line form: each name brings the trait and its derive.

use vexo_traits::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};

#[derive(Debug, Clone, Copy, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct Meters(f64);

#[derive(Debug, PartialEq, FromPrimitive, ToPrimitive)]
enum Color {
    Red,
    Green = 5,
    Blue,
}

fn main() {
    assert_eq!(Meters::from_u8(3), Some(Meters(3.0)));
    assert_eq!(Meters(2.5).to_i32(), None);
    assert_eq!(Meters(1.5) * Meters(2.0), Meters(3.0));
    assert_eq!(<Meters as VexoCast>::from(7_u64), Some(Meters(7.0)));
    assert!(Meters::zero().is_zero());
    assert_eq!(Meters::one() + Meters::one(), Meters(2.0));
    assert_eq!(Meters::from_str_radix("0.25", 10), Ok(Meters(0.25)));
    assert_eq!(Meters(9.0).sqrt(), Meters(3.0));
    assert_eq!(Color::from_i64(6), Some(Color::Blue));
    assert_eq!(Color::Green.to_u8(), Some(5));
    println!("registry user (derive feature): every derive works");
}
