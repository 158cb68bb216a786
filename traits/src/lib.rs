//! Numeric traits that the derives of `vexo_derive` implement.
//!
//! ```
//! use vexo_traits::{FromPrimitive, ToPrimitive};
//!
//! assert_eq!(u8::from_i64(255), Some(255));
//! assert_eq!(u8::from_i64(256), None);
//! assert_eq!(2.5f64.to_i32(), None);
//! assert_eq!((-1i8).to_u64(), None);
//! ```
//!
//! Every trait sits at the crate root, has no supertrait other than `Sized`,
//! and is implemented for the primitive integers and, where it makes sense,
//! for `f32` and `f64`. Conversions are exact: a value that the target type
//! cannot hold, or a float with a fractional part going to an integer, gives
//! `None` rather than a wrapped, saturated or truncated result.
//!
//! # Derives
//!
//! With the `derive` feature, the crate re-exports the eight derives of
//! [`vexo_derive`](https://docs.rs/vexo_derive) under the names of the traits
//! they implement (a derive macro and a trait live in different namespaces), so
//! one dependency line and one `use` give both:
//!
//! ```toml
//! [dependencies]
//! vexo_traits = { version = "0.1", features = ["derive"] }
//! ```
//!
#![cfg_attr(feature = "derive", doc = "```")]
#![cfg_attr(not(feature = "derive"), doc = "```ignore")]
//! use vexo_traits::{FromPrimitive, ToPrimitive, VexoOps, Zero};
//!
//! #[derive(Debug, PartialEq, FromPrimitive, ToPrimitive)]
//! enum Level {
//!     Low = 1,
//!     High = 10,
//! }
//!
//! #[derive(Debug, Clone, Copy, PartialEq, VexoOps, Zero)]
//! struct Meters(f64);
//!
//! assert_eq!(Level::from_u8(10), Some(Level::High));
//! assert_eq!(Level::Low.to_i32(), Some(1));
//! assert_eq!(Meters(1.5) + Meters::zero(), Meters(1.5));
//! ```
//!
//! A crate that names `vexo_derive` as a dependency of its own imports each
//! derive from one of the two crates only: `use vexo_derive::FromPrimitive;`
//! beside `use vexo_traits::FromPrimitive;` imports the same macro twice,
//! which the compiler refuses, whenever any crate of the build enables this
//! feature.
//!
//! # Features
//!
//! - `std` (default): the [`Float`] impls of `f32` and `f64`, whose functions
//!   are the standard library's, and `std::error::Error` for
//!   [`ParseFloatRadixError`]. Without it the crate is `#![no_std]`; every
//!   other trait and impl is there.
//! - `derive`: the derives, as above.

#![no_std]
#![cfg_attr(docsrs, feature(doc_cfg))]

#[cfg(feature = "std")]
extern crate std;

use core::fmt;
use core::num::{FpCategory, ParseFloatError, ParseIntError};

/// The derives of `vexo_derive`, each under the name of the trait it
/// implements; `VexoOps` implements the operators of `core::ops`.
#[cfg(feature = "derive")]
#[cfg_attr(docsrs, doc(cfg(feature = "derive")))]
#[doc(inline)]
pub use vexo_derive::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};

/// Construction from primitive numbers.
///
/// Only [`from_i64`](FromPrimitive::from_i64) and
/// [`from_u64`](FromPrimitive::from_u64) are required. The other twelve
/// functions are defined through those two: an integer that fits `i64` goes
/// to `from_i64`, a larger one that fits `u64` goes to `from_u64`, and any
/// other integer gives `None`. A float is accepted only when it is finite,
/// has no fractional part and lies within the range of `i64` or `u64`. None
/// of them reinterprets a value's bits, so each is exact whenever the two
/// required functions are.
pub trait FromPrimitive: Sized {
    /// Converts an `i64`, or `None` when `Self` cannot represent it.
    fn from_i64(n: i64) -> Option<Self>;

    /// Converts a `u64`, or `None` when `Self` cannot represent it.
    fn from_u64(n: u64) -> Option<Self>;

    /// Converts an `isize` through `from_i64`.
    #[inline]
    fn from_isize(n: isize) -> Option<Self> {
        i64::try_from(n).ok().and_then(Self::from_i64)
    }

    /// Converts an `i8` through `from_i64`.
    #[inline]
    fn from_i8(n: i8) -> Option<Self> {
        Self::from_i64(From::from(n))
    }

    /// Converts an `i16` through `from_i64`.
    #[inline]
    fn from_i16(n: i16) -> Option<Self> {
        Self::from_i64(From::from(n))
    }

    /// Converts an `i32` through `from_i64`.
    #[inline]
    fn from_i32(n: i32) -> Option<Self> {
        Self::from_i64(From::from(n))
    }

    /// Converts an `i128`: through `from_i64` when it fits `i64`, through
    /// `from_u64` when it is above that but fits `u64`, else `None`.
    #[inline]
    fn from_i128(n: i128) -> Option<Self> {
        match i64::try_from(n) {
            Ok(small) => Self::from_i64(small),
            Err(_) => u64::try_from(n).ok().and_then(Self::from_u64),
        }
    }

    /// Converts a `usize` through `from_u64`.
    #[inline]
    fn from_usize(n: usize) -> Option<Self> {
        u64::try_from(n).ok().and_then(Self::from_u64)
    }

    /// Converts a `u8` through `from_u64`.
    #[inline]
    fn from_u8(n: u8) -> Option<Self> {
        Self::from_u64(From::from(n))
    }

    /// Converts a `u16` through `from_u64`.
    #[inline]
    fn from_u16(n: u16) -> Option<Self> {
        Self::from_u64(From::from(n))
    }

    /// Converts a `u32` through `from_u64`.
    #[inline]
    fn from_u32(n: u32) -> Option<Self> {
        Self::from_u64(From::from(n))
    }

    /// Converts a `u128` through `from_u64` when it fits `u64`, else `None`.
    #[inline]
    fn from_u128(n: u128) -> Option<Self> {
        u64::try_from(n).ok().and_then(Self::from_u64)
    }

    /// Converts an `f32` as [`from_f64`](FromPrimitive::from_f64) does; the
    /// widening to `f64` is exact.
    #[inline]
    fn from_f32(n: f32) -> Option<Self> {
        Self::from_f64(From::from(n))
    }

    /// Converts an `f64` that is finite and integral: through `from_i64` when
    /// it lies in `[-2^63, 2^63)`, through `from_u64` in `[2^63, 2^64)`,
    /// else `None`. `-0.0` converts as zero.
    #[inline]
    fn from_f64(n: f64) -> Option<Self> {
        if let Some(signed) = exact_float::to_i64(n) {
            Self::from_i64(signed)
        } else {
            exact_float::to_u64(n).and_then(Self::from_u64)
        }
    }
}

/// Conversion to primitive numbers.
///
/// Only [`to_i64`](ToPrimitive::to_i64) and
/// [`to_u64`](ToPrimitive::to_u64) are required. The other integer methods
/// take whichever of those two succeeds and check that the value fits the
/// target; the float methods give the nearest float of that value. None of
/// them reinterprets a value's bits, so each is exact whenever the two
/// required methods are.
pub trait ToPrimitive {
    /// The value as an `i64`, or `None` when it does not fit.
    fn to_i64(&self) -> Option<i64>;

    /// The value as a `u64`, or `None` when it does not fit.
    fn to_u64(&self) -> Option<u64>;

    /// The value as an `isize`, or `None` when it does not fit.
    #[inline]
    fn to_isize(&self) -> Option<isize> {
        self.to_i64().and_then(|n| isize::try_from(n).ok())
    }

    /// The value as an `i8`, or `None` when it does not fit.
    #[inline]
    fn to_i8(&self) -> Option<i8> {
        self.to_i64().and_then(|n| i8::try_from(n).ok())
    }

    /// The value as an `i16`, or `None` when it does not fit.
    #[inline]
    fn to_i16(&self) -> Option<i16> {
        self.to_i64().and_then(|n| i16::try_from(n).ok())
    }

    /// The value as an `i32`, or `None` when it does not fit.
    #[inline]
    fn to_i32(&self) -> Option<i32> {
        self.to_i64().and_then(|n| i32::try_from(n).ok())
    }

    /// The value as an `i128`: from `to_i64`, or from `to_u64` for a value
    /// above `i64::MAX`.
    #[inline]
    fn to_i128(&self) -> Option<i128> {
        self.to_i64()
            .map(From::from)
            .or_else(|| self.to_u64().map(From::from))
    }

    /// The value as a `usize`, or `None` when it does not fit.
    #[inline]
    fn to_usize(&self) -> Option<usize> {
        self.to_u64().and_then(|n| usize::try_from(n).ok())
    }

    /// The value as a `u8`, or `None` when it does not fit.
    #[inline]
    fn to_u8(&self) -> Option<u8> {
        self.to_u64().and_then(|n| u8::try_from(n).ok())
    }

    /// The value as a `u16`, or `None` when it does not fit.
    #[inline]
    fn to_u16(&self) -> Option<u16> {
        self.to_u64().and_then(|n| u16::try_from(n).ok())
    }

    /// The value as a `u32`, or `None` when it does not fit.
    #[inline]
    fn to_u32(&self) -> Option<u32> {
        self.to_u64().and_then(|n| u32::try_from(n).ok())
    }

    /// The value as a `u128`, from `to_u64`.
    #[inline]
    fn to_u128(&self) -> Option<u128> {
        self.to_u64().map(From::from)
    }

    /// The nearest `f32` of the value that `to_i64` or `to_u64` gives.
    #[inline]
    fn to_f32(&self) -> Option<f32> {
        self.to_i64()
            .map(|n| n as f32)
            .or_else(|| self.to_u64().map(|n| n as f32))
    }

    /// The nearest `f64` of the value that `to_i64` or `to_u64` gives.
    #[inline]
    fn to_f64(&self) -> Option<f64> {
        self.to_i64()
            .map(|n| n as f64)
            .or_else(|| self.to_u64().map(|n| n as f64))
    }
}

/// Construction from any value that converts to primitives.
///
/// The conversion follows the [`ToPrimitive`] method of the target's own
/// primitive, so it is exact in the same way: `None` when the value does not
/// fit.
pub trait VexoCast: Sized {
    /// Converts `n`, or `None` when `Self` cannot represent it.
    fn from<T: ToPrimitive>(n: T) -> Option<Self>;
}

/// The additive identity.
pub trait Zero: Sized {
    /// The value `0`.
    fn zero() -> Self;

    /// Whether the value is `0`; for floats `-0.0` counts too.
    fn is_zero(&self) -> bool;
}

/// The multiplicative identity.
pub trait One: Sized {
    /// The value `1`.
    fn one() -> Self;

    /// Whether the value is `1`.
    fn is_one(&self) -> bool;
}

/// Parsing from a string of digits in a given radix.
pub trait Vexo: Sized {
    /// What a failed parse reports.
    type FromStrRadixErr;

    /// Parses `s` as a number written in base `radix`.
    fn from_str_radix(s: &str, radix: u32) -> Result<Self, Self::FromStrRadixErr>;
}

/// The floating-point interface: constants, classification, rounding and
/// the elementary functions, every method taking its receiver by value.
// The `is_*` predicates take `self` by value like every other method here.
#[allow(clippy::wrong_self_convention)]
pub trait Float: Sized {
    /// Not a number.
    fn nan() -> Self;
    /// Positive infinity.
    fn infinity() -> Self;
    /// Negative infinity.
    fn neg_infinity() -> Self;
    /// Negative zero, `-0.0`.
    fn neg_zero() -> Self;
    /// The most negative finite value.
    fn min_value() -> Self;
    /// The smallest positive normal value.
    fn min_positive_value() -> Self;
    /// The largest finite value.
    fn max_value() -> Self;
    /// Whether the value is NaN.
    fn is_nan(self) -> bool;
    /// Whether the value is positive or negative infinity.
    fn is_infinite(self) -> bool;
    /// Whether the value is neither infinite nor NaN.
    fn is_finite(self) -> bool;
    /// Whether the value is neither zero, infinite, subnormal nor NaN.
    fn is_normal(self) -> bool;
    /// The category of the value.
    fn classify(self) -> FpCategory;
    /// The largest integer not above the value.
    fn floor(self) -> Self;
    /// The smallest integer not below the value.
    fn ceil(self) -> Self;
    /// The nearest integer, halfway cases away from zero.
    fn round(self) -> Self;
    /// The integer part, rounding toward zero.
    fn trunc(self) -> Self;
    /// The fractional part, `self - self.trunc()`.
    fn fract(self) -> Self;
    /// The absolute value.
    fn abs(self) -> Self;
    /// `1.0` for a positive value or `+0.0`, `-1.0` for a negative one or
    /// `-0.0`, NaN for NaN.
    fn signum(self) -> Self;
    /// Whether the sign bit is clear.
    fn is_sign_positive(self) -> bool;
    /// Whether the sign bit is set.
    fn is_sign_negative(self) -> bool;
    /// `self * a + b` with one rounding.
    fn mul_add(self, a: Self, b: Self) -> Self;
    /// `1 / self`.
    fn recip(self) -> Self;
    /// The value raised to an integer power.
    fn powi(self, n: i32) -> Self;
    /// The value raised to a floating-point power.
    fn powf(self, n: Self) -> Self;
    /// The square root; NaN for a negative value.
    fn sqrt(self) -> Self;
    /// `e` raised to the value.
    fn exp(self) -> Self;
    /// `2` raised to the value.
    fn exp2(self) -> Self;
    /// The natural logarithm.
    fn ln(self) -> Self;
    /// The logarithm to the given base.
    fn log(self, base: Self) -> Self;
    /// The base-2 logarithm.
    fn log2(self) -> Self;
    /// The base-10 logarithm.
    fn log10(self) -> Self;
    /// The larger of two values; a NaN operand yields the other one.
    fn max(self, other: Self) -> Self;
    /// The smaller of two values; a NaN operand yields the other one.
    fn min(self, other: Self) -> Self;
    /// The positive difference: `0.0` when `self <= other`, else
    /// `self - other`; NaN when either is NaN.
    fn abs_sub(self, other: Self) -> Self;
    /// The cube root.
    fn cbrt(self) -> Self;
    /// The length of the hypotenuse of a right triangle with legs `self`
    /// and `other`.
    fn hypot(self, other: Self) -> Self;
    /// The sine, in radians.
    fn sin(self) -> Self;
    /// The cosine, in radians.
    fn cos(self) -> Self;
    /// The tangent, in radians.
    fn tan(self) -> Self;
    /// The arcsine, in radians.
    fn asin(self) -> Self;
    /// The arccosine, in radians.
    fn acos(self) -> Self;
    /// The arctangent, in radians.
    fn atan(self) -> Self;
    /// The four-quadrant arctangent of `self` (y) and `other` (x).
    fn atan2(self, other: Self) -> Self;
    /// The sine and the cosine at once.
    fn sin_cos(self) -> (Self, Self);
    /// `e^self - 1`, accurate near zero.
    fn exp_m1(self) -> Self;
    /// `ln(1 + self)`, accurate near zero.
    fn ln_1p(self) -> Self;
    /// The hyperbolic sine.
    fn sinh(self) -> Self;
    /// The hyperbolic cosine.
    fn cosh(self) -> Self;
    /// The hyperbolic tangent.
    fn tanh(self) -> Self;
    /// The inverse hyperbolic sine.
    fn asinh(self) -> Self;
    /// The inverse hyperbolic cosine.
    fn acosh(self) -> Self;
    /// The inverse hyperbolic tangent.
    fn atanh(self) -> Self;
    /// The mantissa, exponent and sign (`1` or `-1`) such that
    /// `sign * mantissa * 2^exponent` equals a finite value.
    fn integer_decode(self) -> (u64, i16, i8);
    /// The difference between `1.0` and the next larger value.
    fn epsilon() -> Self;
    /// Radians to degrees.
    fn to_degrees(self) -> Self;
    /// Degrees to radians.
    fn to_radians(self) -> Self;
}

/// Exact conversions out of `f64`: a value converts only when it is finite,
/// integral and within the target's range.
mod exact_float {
    /// `2^63`, the first value above the range of `i64`.
    const TWO_POW_63: f64 = 9_223_372_036_854_775_808.0;
    /// `2^64`, the first value above the range of `u64`.
    const TWO_POW_64: f64 = 18_446_744_073_709_551_616.0;
    /// `2^127`, the first value above the range of `i128`.
    const TWO_POW_127: f64 = 170_141_183_460_469_231_731_687_303_715_884_105_728.0;
    /// `2^128`, the first value above the range of `u128`.
    const TWO_POW_128: f64 = 340_282_366_920_938_463_463_374_607_431_768_211_456.0;

    /// `2^52`: from there on every `f64` is an integer.
    const TWO_POW_52: f64 = 4_503_599_627_370_496.0;

    /// Whether `n` is finite and has no fractional part. Below `2^52` the
    /// round trip through `i64` (which truncates) is exact only for an
    /// integer; this needs nothing of the standard library.
    #[inline]
    fn integral(n: f64) -> bool {
        n.is_finite() && (!(-TWO_POW_52..TWO_POW_52).contains(&n) || n as i64 as f64 == n)
    }

    #[inline]
    pub(crate) fn to_i64(n: f64) -> Option<i64> {
        (integral(n) && (-TWO_POW_63..TWO_POW_63).contains(&n)).then_some(n as i64)
    }

    #[inline]
    pub(crate) fn to_u64(n: f64) -> Option<u64> {
        (integral(n) && (0.0..TWO_POW_64).contains(&n)).then_some(n as u64)
    }

    #[inline]
    pub(crate) fn to_i128(n: f64) -> Option<i128> {
        (integral(n) && (-TWO_POW_127..TWO_POW_127).contains(&n)).then_some(n as i128)
    }

    #[inline]
    pub(crate) fn to_u128(n: f64) -> Option<u128> {
        (integral(n) && (0.0..TWO_POW_128).contains(&n)).then_some(n as u128)
    }
}

/// Narrows an `f64` to `f32`, rounding to nearest; `None` when a finite value
/// lies beyond the range of `f32` and would round to infinity.
#[inline]
fn narrow_f64(n: f64) -> Option<f32> {
    let narrowed = n as f32;
    (narrowed.is_finite() || !n.is_finite()).then_some(narrowed)
}

/// Converts an integer to the float type `$float`, rounding to nearest;
/// `None` only when the value overflows to infinity (`u128` beyond `f32`).
macro_rules! int_to_float {
    ($n:expr, $float:ty) => {{
        let converted = $n as $float;
        converted.is_finite().then_some(converted)
    }};
}

/// Converts a float, widened exactly to `f64`, to the integer type `$int`
/// whose exact conversion from `f64` is `$exact` (signed or unsigned).
macro_rules! float_to_int {
    ($n:expr, $int:ty, $exact:path) => {
        $exact(From::from($n)).and_then(|wide| <$int>::try_from(wide).ok())
    };
}

macro_rules! integer_impls {
    ($($int:ty => $exact:path),* $(,)?) => {$(
        impl FromPrimitive for $int {
            #[inline] fn from_i64(n: i64) -> Option<Self> { <$int>::try_from(n).ok() }
            #[inline] fn from_u64(n: u64) -> Option<Self> { <$int>::try_from(n).ok() }
            #[inline] fn from_isize(n: isize) -> Option<Self> { <$int>::try_from(n).ok() }
            #[inline] fn from_i8(n: i8) -> Option<Self> { <$int>::try_from(n).ok() }
            #[inline] fn from_i16(n: i16) -> Option<Self> { <$int>::try_from(n).ok() }
            #[inline] fn from_i32(n: i32) -> Option<Self> { <$int>::try_from(n).ok() }
            #[inline] fn from_i128(n: i128) -> Option<Self> { <$int>::try_from(n).ok() }
            #[inline] fn from_usize(n: usize) -> Option<Self> { <$int>::try_from(n).ok() }
            #[inline] fn from_u8(n: u8) -> Option<Self> { <$int>::try_from(n).ok() }
            #[inline] fn from_u16(n: u16) -> Option<Self> { <$int>::try_from(n).ok() }
            #[inline] fn from_u32(n: u32) -> Option<Self> { <$int>::try_from(n).ok() }
            #[inline] fn from_u128(n: u128) -> Option<Self> { <$int>::try_from(n).ok() }
            #[inline] fn from_f32(n: f32) -> Option<Self> { float_to_int!(n, $int, $exact) }
            #[inline] fn from_f64(n: f64) -> Option<Self> { float_to_int!(n, $int, $exact) }
        }

        impl ToPrimitive for $int {
            #[inline] fn to_i64(&self) -> Option<i64> { i64::try_from(*self).ok() }
            #[inline] fn to_u64(&self) -> Option<u64> { u64::try_from(*self).ok() }
            #[inline] fn to_isize(&self) -> Option<isize> { isize::try_from(*self).ok() }
            #[inline] fn to_i8(&self) -> Option<i8> { i8::try_from(*self).ok() }
            #[inline] fn to_i16(&self) -> Option<i16> { i16::try_from(*self).ok() }
            #[inline] fn to_i32(&self) -> Option<i32> { i32::try_from(*self).ok() }
            #[inline] fn to_i128(&self) -> Option<i128> { i128::try_from(*self).ok() }
            #[inline] fn to_usize(&self) -> Option<usize> { usize::try_from(*self).ok() }
            #[inline] fn to_u8(&self) -> Option<u8> { u8::try_from(*self).ok() }
            #[inline] fn to_u16(&self) -> Option<u16> { u16::try_from(*self).ok() }
            #[inline] fn to_u32(&self) -> Option<u32> { u32::try_from(*self).ok() }
            #[inline] fn to_u128(&self) -> Option<u128> { u128::try_from(*self).ok() }
            #[inline] fn to_f32(&self) -> Option<f32> { int_to_float!(*self, f32) }
            #[inline] fn to_f64(&self) -> Option<f64> { int_to_float!(*self, f64) }
        }

        impl VexoCast for $int {
            #[inline]
            fn from<T: ToPrimitive>(n: T) -> Option<Self> {
                <$int as FromPrimitiveVia>::via(&n)
            }
        }

        impl Zero for $int {
            #[inline] fn zero() -> Self { 0 }
            #[inline] fn is_zero(&self) -> bool { *self == 0 }
        }

        impl One for $int {
            #[inline] fn one() -> Self { 1 }
            #[inline] fn is_one(&self) -> bool { *self == 1 }
        }

        impl Vexo for $int {
            type FromStrRadixErr = ParseIntError;
            #[inline]
            fn from_str_radix(s: &str, radix: u32) -> Result<Self, ParseIntError> {
                <$int>::from_str_radix(s, radix)
            }
        }
    )*};
}

/// Picks, for each primitive, the [`ToPrimitive`] method that yields it, so
/// that [`VexoCast::from`] converts through the source's own range checks.
trait FromPrimitiveVia: Sized {
    fn via<T: ToPrimitive>(n: &T) -> Option<Self>;
}

macro_rules! via_impls {
    ($($prim:ty => $to:ident),* $(,)?) => {$(
        impl FromPrimitiveVia for $prim {
            #[inline]
            fn via<T: ToPrimitive>(n: &T) -> Option<Self> { n.$to() }
        }
    )*};
}

via_impls! {
    i8 => to_i8, i16 => to_i16, i32 => to_i32, i64 => to_i64, i128 => to_i128, isize => to_isize,
    u8 => to_u8, u16 => to_u16, u32 => to_u32, u64 => to_u64, u128 => to_u128, usize => to_usize,
    f32 => to_f32, f64 => to_f64,
}

integer_impls! {
    i8 => exact_float::to_i128,
    i16 => exact_float::to_i128,
    i32 => exact_float::to_i128,
    i64 => exact_float::to_i128,
    i128 => exact_float::to_i128,
    isize => exact_float::to_i128,
    u8 => exact_float::to_u128,
    u16 => exact_float::to_u128,
    u32 => exact_float::to_u128,
    u64 => exact_float::to_u128,
    u128 => exact_float::to_u128,
    usize => exact_float::to_u128,
}

/// What parsing a float in a radix reports: floats are read in base 10 only.
#[derive(Debug, Clone, PartialEq, Eq)]
pub enum ParseFloatRadixError {
    /// A radix other than 10 was asked for.
    UnsupportedRadix(u32),
    /// The text is not a decimal float.
    Invalid(ParseFloatError),
}

impl fmt::Display for ParseFloatRadixError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            ParseFloatRadixError::UnsupportedRadix(radix) => {
                write!(f, "floats are parsed in radix 10 only, not {radix}")
            }
            ParseFloatRadixError::Invalid(inner) => inner.fmt(f),
        }
    }
}

#[cfg(feature = "std")]
impl std::error::Error for ParseFloatRadixError {
    fn source(&self) -> Option<&(dyn std::error::Error + 'static)> {
        match self {
            ParseFloatRadixError::UnsupportedRadix(_) => None,
            ParseFloatRadixError::Invalid(inner) => Some(inner),
        }
    }
}

macro_rules! float_impls {
    ($($float:ident: bits $bits:ty, mantissa $mbits:expr, bias $bias:expr, from_f64 $from_f64:expr, from_f32 $from_f32:expr);* $(;)?) => {$(
        impl FromPrimitive for $float {
            #[inline] fn from_i64(n: i64) -> Option<Self> { int_to_float!(n, $float) }
            #[inline] fn from_u64(n: u64) -> Option<Self> { int_to_float!(n, $float) }
            #[inline] fn from_isize(n: isize) -> Option<Self> { int_to_float!(n, $float) }
            #[inline] fn from_i8(n: i8) -> Option<Self> { int_to_float!(n, $float) }
            #[inline] fn from_i16(n: i16) -> Option<Self> { int_to_float!(n, $float) }
            #[inline] fn from_i32(n: i32) -> Option<Self> { int_to_float!(n, $float) }
            #[inline] fn from_i128(n: i128) -> Option<Self> { int_to_float!(n, $float) }
            #[inline] fn from_usize(n: usize) -> Option<Self> { int_to_float!(n, $float) }
            #[inline] fn from_u8(n: u8) -> Option<Self> { int_to_float!(n, $float) }
            #[inline] fn from_u16(n: u16) -> Option<Self> { int_to_float!(n, $float) }
            #[inline] fn from_u32(n: u32) -> Option<Self> { int_to_float!(n, $float) }
            #[inline] fn from_u128(n: u128) -> Option<Self> { int_to_float!(n, $float) }
            #[inline] fn from_f32(n: f32) -> Option<Self> { ($from_f32)(n) }
            #[inline] fn from_f64(n: f64) -> Option<Self> { ($from_f64)(n) }
        }

        impl ToPrimitive for $float {
            #[inline] fn to_i64(&self) -> Option<i64> { float_to_int!(*self, i64, exact_float::to_i128) }
            #[inline] fn to_u64(&self) -> Option<u64> { float_to_int!(*self, u64, exact_float::to_u128) }
            #[inline] fn to_isize(&self) -> Option<isize> { float_to_int!(*self, isize, exact_float::to_i128) }
            #[inline] fn to_i8(&self) -> Option<i8> { float_to_int!(*self, i8, exact_float::to_i128) }
            #[inline] fn to_i16(&self) -> Option<i16> { float_to_int!(*self, i16, exact_float::to_i128) }
            #[inline] fn to_i32(&self) -> Option<i32> { float_to_int!(*self, i32, exact_float::to_i128) }
            #[inline] fn to_i128(&self) -> Option<i128> { float_to_int!(*self, i128, exact_float::to_i128) }
            #[inline] fn to_usize(&self) -> Option<usize> { float_to_int!(*self, usize, exact_float::to_u128) }
            #[inline] fn to_u8(&self) -> Option<u8> { float_to_int!(*self, u8, exact_float::to_u128) }
            #[inline] fn to_u16(&self) -> Option<u16> { float_to_int!(*self, u16, exact_float::to_u128) }
            #[inline] fn to_u32(&self) -> Option<u32> { float_to_int!(*self, u32, exact_float::to_u128) }
            #[inline] fn to_u128(&self) -> Option<u128> { float_to_int!(*self, u128, exact_float::to_u128) }
            #[inline] fn to_f32(&self) -> Option<f32> { narrow_f64(From::from(*self)) }
            #[inline] fn to_f64(&self) -> Option<f64> { Some(From::from(*self)) }
        }

        impl VexoCast for $float {
            #[inline]
            fn from<T: ToPrimitive>(n: T) -> Option<Self> {
                <$float as FromPrimitiveVia>::via(&n)
            }
        }

        impl Zero for $float {
            #[inline] fn zero() -> Self { 0.0 }
            #[inline] fn is_zero(&self) -> bool { *self == 0.0 }
        }

        impl One for $float {
            #[inline] fn one() -> Self { 1.0 }
            #[inline] fn is_one(&self) -> bool { *self == 1.0 }
        }

        impl Vexo for $float {
            type FromStrRadixErr = ParseFloatRadixError;
            #[inline]
            fn from_str_radix(s: &str, radix: u32) -> Result<Self, ParseFloatRadixError> {
                if radix != 10 {
                    return Err(ParseFloatRadixError::UnsupportedRadix(radix));
                }
                s.parse().map_err(ParseFloatRadixError::Invalid)
            }
        }

        #[cfg(feature = "std")]
        impl Float for $float {
            #[inline] fn nan() -> Self { <$float>::NAN }
            #[inline] fn infinity() -> Self { <$float>::INFINITY }
            #[inline] fn neg_infinity() -> Self { <$float>::NEG_INFINITY }
            #[inline] fn neg_zero() -> Self { -0.0 }
            #[inline] fn min_value() -> Self { <$float>::MIN }
            #[inline] fn min_positive_value() -> Self { <$float>::MIN_POSITIVE }
            #[inline] fn max_value() -> Self { <$float>::MAX }
            #[inline] fn is_nan(self) -> bool { <$float>::is_nan(self) }
            #[inline] fn is_infinite(self) -> bool { <$float>::is_infinite(self) }
            #[inline] fn is_finite(self) -> bool { <$float>::is_finite(self) }
            #[inline] fn is_normal(self) -> bool { <$float>::is_normal(self) }
            #[inline] fn classify(self) -> FpCategory { <$float>::classify(self) }
            #[inline] fn floor(self) -> Self { <$float>::floor(self) }
            #[inline] fn ceil(self) -> Self { <$float>::ceil(self) }
            #[inline] fn round(self) -> Self { <$float>::round(self) }
            #[inline] fn trunc(self) -> Self { <$float>::trunc(self) }
            #[inline] fn fract(self) -> Self { <$float>::fract(self) }
            #[inline] fn abs(self) -> Self { <$float>::abs(self) }
            #[inline] fn signum(self) -> Self { <$float>::signum(self) }
            #[inline] fn is_sign_positive(self) -> bool { <$float>::is_sign_positive(self) }
            #[inline] fn is_sign_negative(self) -> bool { <$float>::is_sign_negative(self) }
            #[inline] fn mul_add(self, a: Self, b: Self) -> Self { <$float>::mul_add(self, a, b) }
            #[inline] fn recip(self) -> Self { <$float>::recip(self) }
            #[inline] fn powi(self, n: i32) -> Self { <$float>::powi(self, n) }
            #[inline] fn powf(self, n: Self) -> Self { <$float>::powf(self, n) }
            #[inline] fn sqrt(self) -> Self { <$float>::sqrt(self) }
            #[inline] fn exp(self) -> Self { <$float>::exp(self) }
            #[inline] fn exp2(self) -> Self { <$float>::exp2(self) }
            #[inline] fn ln(self) -> Self { <$float>::ln(self) }
            #[inline] fn log(self, base: Self) -> Self { <$float>::log(self, base) }
            #[inline] fn log2(self) -> Self { <$float>::log2(self) }
            #[inline] fn log10(self) -> Self { <$float>::log10(self) }
            #[inline] fn max(self, other: Self) -> Self { <$float>::max(self, other) }
            #[inline] fn min(self, other: Self) -> Self { <$float>::min(self, other) }
            // A NaN operand makes the comparison false and the subtraction NaN.
            #[inline] fn abs_sub(self, other: Self) -> Self { if self <= other { 0.0 } else { self - other } }
            #[inline] fn cbrt(self) -> Self { <$float>::cbrt(self) }
            #[inline] fn hypot(self, other: Self) -> Self { <$float>::hypot(self, other) }
            #[inline] fn sin(self) -> Self { <$float>::sin(self) }
            #[inline] fn cos(self) -> Self { <$float>::cos(self) }
            #[inline] fn tan(self) -> Self { <$float>::tan(self) }
            #[inline] fn asin(self) -> Self { <$float>::asin(self) }
            #[inline] fn acos(self) -> Self { <$float>::acos(self) }
            #[inline] fn atan(self) -> Self { <$float>::atan(self) }
            #[inline] fn atan2(self, other: Self) -> Self { <$float>::atan2(self, other) }
            #[inline] fn sin_cos(self) -> (Self, Self) { <$float>::sin_cos(self) }
            #[inline] fn exp_m1(self) -> Self { <$float>::exp_m1(self) }
            #[inline] fn ln_1p(self) -> Self { <$float>::ln_1p(self) }
            #[inline] fn sinh(self) -> Self { <$float>::sinh(self) }
            #[inline] fn cosh(self) -> Self { <$float>::cosh(self) }
            #[inline] fn tanh(self) -> Self { <$float>::tanh(self) }
            #[inline] fn asinh(self) -> Self { <$float>::asinh(self) }
            #[inline] fn acosh(self) -> Self { <$float>::acosh(self) }
            #[inline] fn atanh(self) -> Self { <$float>::atanh(self) }
            #[inline]
            fn integer_decode(self) -> (u64, i16, i8) {
                // Sign bit, biased exponent field, stored mantissa field.
                let bits = self.to_bits();
                let width = <$bits>::BITS;
                let sign: i8 = if bits >> (width - 1) == 0 { 1 } else { -1 };
                let field = ((bits >> $mbits) & ((1 << (width - 1 - $mbits)) - 1)) as i16;
                let stored = bits & ((1 << $mbits) - 1);
                // Normal values carry an implicit leading one; subnormals are
                // shifted so that both share the exponent formula below.
                let mantissa = if field == 0 { stored << 1 } else { stored | (1 << $mbits) };
                (From::from(mantissa), field - $bias - $mbits, sign)
            }
            #[inline] fn epsilon() -> Self { <$float>::EPSILON }
            #[inline] fn to_degrees(self) -> Self { <$float>::to_degrees(self) }
            #[inline] fn to_radians(self) -> Self { <$float>::to_radians(self) }
        }
    )*};
}

float_impls! {
    f32: bits u32, mantissa 23, bias 127, from_f64 narrow_f64, from_f32 Some;
    f64: bits u64, mantissa 52, bias 1023, from_f64 Some, from_f32 |n: f32| Some(From::from(n));
}
