//! A user's `#[deprecated]` on a variant, on a derived type and on the type
//! a newtype wraps makes no derive warn, as the compiler's own derives do
//! not: every warning is an error in this crate, so one from the emitted
//! code fails the build. The helper attribute's unwrapped impls and
//! `VexoOps`' are covered too. The tests' own uses of the deprecated items
//! allow it where they stand.
#![deny(warnings)]

use vexo_derive::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};
use vexo_traits::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, Zero};

#[macro_use]
mod common;
use common::check;

/// A deprecated variant, also in a generic enum.
#[derive(Clone, Copy, Debug, PartialEq, FromPrimitive, ToPrimitive)]
enum Level {
    Low = 1,
    #[deprecated]
    High = 2,
}

#[derive(Clone, Copy, Debug, PartialEq, FromPrimitive, ToPrimitive)]
enum Bucket<const N: usize> {
    #[deprecated]
    Small,
}

/// A deprecated enum and a deprecated newtype, every derive on each.
#[deprecated]
#[derive(Clone, Copy, Debug, PartialEq, FromPrimitive, ToPrimitive)]
enum Old {
    A = 3,
}

#[deprecated]
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct Meters(f64);

/// Deprecated types as the field type: an alias, and a derived newtype. The
/// user's own mention of them in the field is allowed where it is written.
#[deprecated]
type Length = f64;

#[allow(deprecated)]
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct Span(Length);

#[allow(deprecated)]
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct Wrapped(Meters);

/// Unwrapped impls: the library named by the helper attribute.
mod renamed {
    use vexo_derive::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};
    use vexo_traits as other;

    #[derive(Clone, Copy, Debug, PartialEq, FromPrimitive, ToPrimitive)]
    #[vexo_traits = "other"]
    pub enum Level {
        #[deprecated]
        Only = 5,
    }

    #[deprecated]
    #[derive(Clone, Copy, Debug, PartialEq)]
    #[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
    #[vexo_traits = "other"]
    pub struct Ratio(pub f32);
}

#[test]
#[allow(deprecated)]
fn the_derives_on_deprecated_items_work() {
    check(&[
        case!(Level::from_i64(2) => "Some(High)"),
        case!(Level::High.to_u8() => "Some(2)"),
        case!(Bucket::<4>::from_u8(0) => "Some(Small)"),
        case!(Bucket::<4>::Small.to_i64() => "Some(0)"),
        case!(Old::from_u64(3) => "Some(A)"),
        case!(Old::A.to_i64() => "Some(3)"),
        case!(Meters::from_i8(-2) => "Some(Meters(-2.0))"),
        case!(Meters(2.5).to_i32() => "None"),
        case!(Meters(1.5) * Meters(2.0) => "Meters(3.0)"),
        case!(<Meters as VexoCast>::from(7u8) => "Some(Meters(7.0))"),
        case!(Meters::zero().is_zero() => "true"),
        case!(Meters::one() => "Meters(1.0)"),
        case!(Meters::from_str_radix("1.5", 10) => "Ok(Meters(1.5))"),
        case!(Meters(9.0).sqrt() => "Meters(3.0)"),
        case!(Span(2.0) + Span::one() => "Span(3.0)"),
        case!(Span(0.25).to_f32() => "Some(0.25)"),
        case!(Wrapped::from_u8(4) => "Some(Wrapped(Meters(4.0)))"),
        case!(Wrapped(Meters(4.0)).sqrt() => "Wrapped(Meters(2.0))"),
        case!(renamed::Level::from_i64(5) => "Some(Only)"),
        case!(renamed::Level::Only.to_u64() => "Some(5)"),
        case!(renamed::Ratio::from_u8(3) => "Some(Ratio(3.0))"),
        case!(renamed::Ratio(1.0) - renamed::Ratio::one() => "Ratio(0.0)"),
        case!(<renamed::Ratio as VexoCast>::from(-1i8) => "Some(Ratio(-1.0))"),
        case!(renamed::Ratio(0.5).is_zero() => "false"),
        case!(renamed::Ratio::from_str_radix("2", 10) => "Ok(Ratio(2.0))"),
    ]);
}
