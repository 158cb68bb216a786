//! A tour of the derives: each section derives one trait on a unit-only enum
//! or a newtype and prints what the derived code does.
//!
//! Run it with `cargo run --example tour`.

use vexo_derive::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};
use vexo_traits::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, Zero};

/// A unit-only enum with written discriminants, one of them negative.
#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
enum Color {
    Unset = -1,
    Red = 1,
    Green = 3,
    Blue = 5,
}

/// Flags of a 64-bit register, past `i64::MAX`: under `repr(u64)` every value
/// converts in its own type.
#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
#[repr(u64)]
enum Flag {
    Ready = 1,
    Fault = 0x8000_0000_0000_0000,
}

/// A unit-only enum with a const parameter, which its impls carry.
#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
enum Lane<const WIDTH: usize> {
    Left,
    Right,
}

/// A newtype with every derive: each one hands the work to the field's type.
#[derive(Debug, Clone, Copy, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct Meters(f64);

/// An integer newtype, for the derives that integers support.
#[derive(Debug, Clone, Copy, PartialEq, VexoOps, VexoCast, Zero, One, Vexo)]
struct Count(u32);

/// Prints an expression beside its value.
macro_rules! show {
    ($e:expr) => {
        println!("  {:<36} = {:?}", stringify!($e), $e)
    };
}

fn from_primitive() {
    show!(Color::from_i64(5));
    show!(Color::from_u8(3));
    show!(Color::from_i64(2));
    show!(Color::from_u64(u64::MAX));
    show!(Color::from_f64(1.0));
    show!(Color::from_f64(1.5));
    show!(Flag::from_u64(1 << 63));
    show!(Flag::from_i64(-1));
    show!(Lane::<4>::from_u8(1));
    show!(Meters::from_f64(2.5));
    show!(Meters::from_i32(-7));
    show!(Meters::from_u128(u128::MAX));
}

fn to_primitive() {
    show!(Color::Blue.to_i64());
    show!(Color::Unset.to_i64());
    show!(Color::Unset.to_u64());
    show!(Color::Unset.to_u8());
    show!(Color::Green.to_f32());
    show!(Flag::Fault.to_u64());
    show!(Flag::Fault.to_i64());
    show!(Flag::Ready.to_i8());
    show!(Lane::<4>::Left.to_u8());
    show!(Meters(2.0).to_u8());
    show!(Meters(2.5).to_i64());
    show!(Meters(-1.0).to_u32());
}

fn vexo_ops() {
    show!(Meters(1.5) + Meters(2.25));
    show!(Meters(10.0) / Meters(4.0));
    show!(Meters(5.5) % Meters(2.0));
    show!(Count(6) * Count(7) - Count(2));
    show!(Count(17) / Count(5));
}

fn vexo_cast() {
    show!(<Count as VexoCast>::from(42_i64));
    show!(<Count as VexoCast>::from(7.0_f64));
    show!(<Count as VexoCast>::from(7.5_f64));
    show!(<Count as VexoCast>::from(-1_i32));
    show!(<Meters as VexoCast>::from(7_u8));
    show!(<Meters as VexoCast>::from(u64::MAX));
}

fn zero() {
    show!(Meters::zero());
    show!(Meters(-0.0).is_zero());
    show!(Count::zero());
    show!(Count(3).is_zero());
}

fn one() {
    show!(Count::one());
    show!(Count::one() + Count::one());
    show!(Meters(1.0).is_one());
    show!(Meters(0.5).is_one());
}

fn vexo() {
    show!(Count::from_str_radix("ff", 16));
    show!(Count::from_str_radix("101", 2));
    show!(Count::from_str_radix("-1", 10));
    show!(Meters::from_str_radix("0.25", 10));
    show!(Meters::from_str_radix("0.25", 16));
}

fn float() {
    show!(Meters(2.0).sqrt());
    show!(Meters(2.0).powi(10));
    show!(Meters(0.0).sin_cos());
    show!(Meters(3.0).hypot(Meters(4.0)));
    show!(Meters(1.0).classify());
    show!(Meters::nan().classify());
    show!(Meters::infinity().is_finite());
    show!(Meters::epsilon());
}

/// One section per derive: its name, what it does, and the lines it prints.
struct Section {
    derive: &'static str,
    summary: &'static str,
    run: fn(),
}

const SECTIONS: &[Section] = &[
    Section {
        derive: "FromPrimitive",
        summary: "an enum matches the value with each variant's; a newtype converts its field",
        run: from_primitive,
    },
    Section {
        derive: "ToPrimitive",
        summary: "an enum gives its variant's value; a newtype converts its field",
        run: to_primitive,
    },
    Section {
        derive: "VexoOps",
        summary: "+ - * / % work on the fields and wrap the result",
        run: vexo_ops,
    },
    Section {
        derive: "VexoCast",
        summary: "a newtype is made from any primitive that its field's type can hold",
        run: vexo_cast,
    },
    Section {
        derive: "Zero",
        summary: "the field type's zero, wrapped; is_zero asks the field",
        run: zero,
    },
    Section {
        derive: "One",
        summary: "the field type's one, wrapped; is_one asks the field",
        run: one,
    },
    Section {
        derive: "Vexo",
        summary: "parsed as the field's type parses; its error passes through",
        run: vexo,
    },
    Section {
        derive: "Float",
        summary: "57 methods of the field's type; Self results are wrapped, the others not",
        run: float,
    },
];

fn main() {
    for (index, section) in SECTIONS.iter().enumerate() {
        if index > 0 {
            println!();
        }
        println!("#[derive({})]  {}", section.derive, section.summary);
        (section.run)();
    }
}
