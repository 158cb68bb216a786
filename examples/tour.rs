//! A tour of the derives: each section derives one trait on a unit-only enum
//! or a newtype and prints what the derived code does.
//!
//! Run it with `cargo run --example tour`.

use vexo_derive::FromPrimitive;
use vexo_traits::FromPrimitive;

/// A unit-only enum with written discriminants.
#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive)]
enum Color {
    Red = 1,
    Green = 3,
    Blue = 5,
}

/// A newtype: each derive hands the work to the field's type.
#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive)]
struct Meters(f64);

/// Prints an expression beside its value.
macro_rules! show {
    ($e:expr) => {
        println!("  {:<34} = {:?}", stringify!($e), $e)
    };
}

fn from_primitive() {
    show!(Color::from_i64(5));
    show!(Color::from_u8(3));
    show!(Color::from_i64(2));
    show!(Color::from_f64(1.0));
    show!(Color::from_f64(1.5));
    show!(Meters::from_f64(2.5));
    show!(Meters::from_i32(-7));
    show!(Meters::from_u128(u128::MAX));
}

/// One section per derive: its name, what it does, and the lines it prints.
struct Section {
    derive: &'static str,
    summary: &'static str,
    run: fn(),
}

const SECTIONS: &[Section] = &[Section {
    derive: "FromPrimitive",
    summary: "an enum matches the value with each variant's; a newtype converts its field",
    run: from_primitive,
}];

fn main() {
    for (index, section) in SECTIONS.iter().enumerate() {
        if index > 0 {
            println!();
        }
        println!("#[derive({})]  {}", section.derive, section.summary);
        (section.run)();
    }
}
