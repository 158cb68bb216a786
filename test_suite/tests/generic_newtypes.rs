//! Generic newtypes through every derive, built by the real compiler: each
//! impl declares the type's parameters (defaults left out), keeps the type's
//! own bounds and where-clause, and adds the bound it needs of the field
//! type, so it holds exactly where the field type has the trait.
//!
//! The crate-level lints turn any warning in the expanded code into an error.
#![deny(warnings, unused_qualifications, rust_2018_idioms)]

use std::num::ParseIntError;

use vexo_derive::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};
use vexo_traits::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, Zero};

#[macro_use]
mod common;
use common::check;

/// A bare type parameter, the method parameter of `VexoCast` named `T` too.
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct Wrap<T>(T);

/// A bound on the parameter, kept in the impls beside the field's bound.
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct Bounded<T: Copy + PartialOrd>(T);

/// A where-clause, without a trailing comma.
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct Clause<T>(T)
where
    T: Copy + Default;

/// A defaulted parameter: `Defaulted` in a type position is `Defaulted<f64>`.
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct Defaulted<T = f64>(T);

/// A const parameter that the field does not use: the field's bound names no
/// parameter and holds for every `N`.
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct Fixed<const N: usize>(f64);

/// A type that borrows, with the traits implemented by hand, for a newtype
/// whose only parameter is a lifetime.
#[derive(Clone, Copy, Debug, PartialEq)]
struct Scaled<'a>(&'a f64);

impl ToPrimitive for Scaled<'_> {
    fn to_i64(&self) -> Option<i64> {
        self.0.to_i64()
    }
    fn to_u64(&self) -> Option<u64> {
        self.0.to_u64()
    }
}

impl Zero for Scaled<'_> {
    fn zero() -> Self {
        Scaled(&0.0)
    }
    fn is_zero(&self) -> bool {
        self.0.is_zero()
    }
}

#[derive(Clone, Copy, Debug, PartialEq, ToPrimitive, Zero)]
struct Borrowed<'a>(Scaled<'a>);

/// A type parameter and a const parameter, each with a default, and a
/// where-clause that ends in a comma.
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo)]
struct Mixed<T: Copy = i32, const N: usize = 4>(T)
where
    T: Default;

#[test]
fn a_type_parameter_at_a_float_and_at_an_integer() {
    check(&[
        // At f64: every derive.
        case!(Wrap::<f64>::from_u8(3) => "Some(Wrap(3.0))"),
        case!(Wrap(2.5f64).to_i32() => "None"),
        case!(Wrap(-2.0f64).to_i64() => "Some(-2)"),
        case!(Wrap(1.5f64) * Wrap(2.0) - Wrap(0.5) => "Wrap(2.5)"),
        case!(Wrap(7.0f64) % Wrap(4.0) / Wrap(2.0) + Wrap(0.0) => "Wrap(1.5)"),
        case!(<Wrap<f64> as VexoCast>::from(7u64) => "Some(Wrap(7.0))"),
        case!(Wrap::<f64>::zero().is_zero() => "true"),
        case!(Wrap::<f64>::one() + Wrap::one() => "Wrap(2.0)"),
        case!(Wrap::<f64>::from_str_radix("0.25", 10) => "Ok(Wrap(0.25))"),
        case!(Wrap(9.0f64).sqrt() => "Wrap(3.0)"),
        case!(Wrap(0.0f64).sin_cos() => "(Wrap(0.0), Wrap(1.0))"),
        case!(Wrap(2.0f64).powi(3) => "Wrap(8.0)"),
        case!(Wrap::<f64>::nan().is_nan() => "true"),
        // At f32.
        case!(Wrap(2.0f32).powf(Wrap(0.5)) => format!("Wrap({:?})", 2.0f32.powf(0.5))),
        case!(Wrap::<f32>::from_f64(1e300) => format!("{:?}", f32::from_f64(1e300).map(Wrap))),
        // At i32: every derive but Float, with the integer's own behaviour.
        case!(Wrap::<i32>::from_i64(1 << 40) => "None"),
        case!(Wrap::<i32>::from_u8(200) => "Some(Wrap(200))"),
        case!(Wrap(-1i32).to_u64() => "None"),
        case!(Wrap(300i32).to_u8() => "None"),
        case!(Wrap(7i32) / Wrap(2) * Wrap(3) % Wrap(5) => "Wrap(4)"),
        case!(<Wrap<i32> as VexoCast>::from(2.0f64) => "Some(Wrap(2))"),
        case!(<Wrap<i32> as VexoCast>::from(2.5f64) => format!("{:?}", <i32 as VexoCast>::from(2.5f64).map(Wrap))),
        case!(<Wrap<i32> as VexoCast>::from(u64::MAX) => "None"),
        case!(Wrap::<i32>::zero() => "Wrap(0)"),
        case!(Wrap(1i32).is_one() => "true"),
        case!(Wrap::<i32>::from_str_radix("-7f", 16) => "Ok(Wrap(-127))"),
    ]);
    let error: ParseIntError = Wrap::<u8>::from_str_radix("1ff", 16).unwrap_err();
    assert_eq!(error, u8::from_str_radix("1ff", 16).unwrap_err());
}

#[test]
fn bounds_where_clauses_and_defaults_are_kept() {
    check(&[
        case!(Bounded::<f64>::from_i8(-3) => "Some(Bounded(-3.0))"),
        case!(Bounded(5u16) - Bounded(2) => "Bounded(3)"),
        case!(Bounded(0.5f32).max(Bounded(2.0)) => "Bounded(2.0)"),
        case!(Bounded::<u64>::one().to_u128() => "Some(1)"),
        case!(Clause::<i64>::from_u64(u64::MAX) => "None"),
        case!(Clause(6i64) * Clause(7) => "Clause(42)"),
        case!(Clause(-0.5f64).abs().is_zero() => "false"),
        case!(<Clause<u8> as VexoCast>::from(255i32) => "Some(Clause(255))"),
        // The default applies where the type is written without arguments.
        case!(<Defaulted>::from_u8(3) => "Some(Defaulted(3.0))"),
        case!(<Defaulted as Float>::infinity().is_infinite() => "true"),
        case!(Defaulted(2.0) * Defaulted(3.0) => "Defaulted(6.0)"),
        case!(Defaulted::<u8>::from_str_radix("ff", 16) => "Ok(Defaulted(255))"),
        case!(Defaulted(250u8).to_i8() => "None"),
    ]);
}

#[test]
fn const_and_lifetime_parameters() {
    let two = 2.0;
    check(&[
        case!(Fixed::<3>::from_u32(7) => "Some(Fixed(7.0))"),
        case!(Fixed::<0>(2.5).to_u8() => "None"),
        case!(Fixed::<1>(1.0) + Fixed(0.5) => "Fixed(1.5)"),
        case!(<Fixed<9> as VexoCast>::from(-1i8) => "Some(Fixed(-1.0))"),
        case!(Fixed::<2>::one().ln() => "Fixed(0.0)"),
        case!(Fixed::<2>::from_str_radix("1.5", 10) => "Ok(Fixed(1.5))"),
        case!(Borrowed(Scaled(&two)).to_u8() => "Some(2)"),
        case!(Borrowed::zero().is_zero() => "true"),
        case!(Borrowed(Scaled(&two)).is_zero() => "false"),
        case!(Mixed::<u8, 2>::from_u16(256) => "None"),
        case!(<Mixed>::from_i16(-9) => "Some(Mixed(-9))"),
        case!(Mixed::<u8, 2>(3) * Mixed(4) => "Mixed(12)"),
        case!(<Mixed<i64> as VexoCast>::from(1e10f64) => "Some(Mixed(10000000000))"),
    ]);
}

#[test]
fn a_no_std_crate_of_the_2015_edition_derives_them_too() {
    use vexo_derive_no_std_2015::{Fixed, Wrap};
    check(&[
        case!(<Wrap>::from_u8(3) => "Some(Wrap(3.0))"),
        case!(Wrap(2.5f32).to_i32() => "None"),
        case!(Wrap(6u8) / Wrap(4) => "Wrap(1)"),
        case!(<Wrap<i16> as VexoCast>::from(40000u32) => "None"),
        case!(Wrap::<u32>::one().is_one() => "true"),
        case!(Wrap::<i8>::from_str_radix("-80", 16) => "Ok(Wrap(-128))"),
        case!(Fixed::<i32, 5>::from_i64(-5) => "Some(Fixed(-5))"),
        case!(Fixed::<u8, 0>(200).to_i8() => "None"),
        case!(Fixed::<f64, 1>(1.5) - Fixed(0.5) => "Fixed(1.0)"),
        case!(Fixed::<f32, 1>::zero().is_zero() => "true"),
    ]);
}
