//! vexo_traits on its own, without the derives: range edges of the
//! conversions, the trait defaults, the primitive implementations, and the
//! identities, parsing and float decoding beside them.

// `VexoCast` is imported only where it is used: in scope, its `from` makes
// `i128::from(...)` ambiguous with `From::from`.
use vexo_traits::{Float, FromPrimitive, One, ParseFloatRadixError, ToPrimitive, Vexo, Zero};

#[macro_use]
mod common;
use common::check;

/// Implements only the two required functions, and records which of them a
/// default went through.
#[derive(Debug)]
#[allow(dead_code, reason = "the fields are read through `Debug` by the cases")]
enum Via {
    I64(i64),
    U64(u64),
}

impl FromPrimitive for Via {
    fn from_i64(n: i64) -> Option<Self> {
        Some(Via::I64(n))
    }
    fn from_u64(n: u64) -> Option<Self> {
        Some(Via::U64(n))
    }
}

/// Implements only the two required methods, over a value wider than both.
struct Val(i128);

impl ToPrimitive for Val {
    fn to_i64(&self) -> Option<i64> {
        i64::try_from(self.0).ok()
    }
    fn to_u64(&self) -> Option<u64> {
        u64::try_from(self.0).ok()
    }
}

const TWO_POW_63: f64 = 9_223_372_036_854_775_808.0;
const TWO_POW_64: f64 = 18_446_744_073_709_551_616.0;

#[test]
fn from_primitive_defaults_route_through_the_required_functions() {
    check(&[
        case!(Via::from_i8(-1) => "Some(I64(-1))"),
        case!(Via::from_i32(i32::MIN) => "Some(I64(-2147483648))"),
        case!(Via::from_isize(isize::MAX) => "Some(I64(9223372036854775807))"),
        case!(Via::from_u8(255) => "Some(U64(255))"),
        case!(Via::from_usize(usize::MAX) => "Some(U64(18446744073709551615))"),
        case!(Via::from_i128(-5) => "Some(I64(-5))"),
        case!(Via::from_i128(i128::from(i64::MIN)) => "Some(I64(-9223372036854775808))"),
        case!(Via::from_i128(i128::from(i64::MIN) - 1) => "None"),
        case!(Via::from_i128(i128::from(i64::MAX) + 1) => "Some(U64(9223372036854775808))"),
        case!(Via::from_i128(i128::from(u64::MAX)) => "Some(U64(18446744073709551615))"),
        case!(Via::from_i128(i128::from(u64::MAX) + 1) => "None"),
        case!(Via::from_i128(i128::MAX) => "None"),
        case!(Via::from_u128(u128::from(u64::MAX)) => "Some(U64(18446744073709551615))"),
        case!(Via::from_u128(u128::from(u64::MAX) + 1) => "None"),
        case!(Via::from_f64(-3.0) => "Some(I64(-3))"),
        case!(Via::from_f64(-0.0) => "Some(I64(0))"),
        case!(Via::from_f64(1.5) => "None"),
        case!(Via::from_f64(-TWO_POW_63) => "Some(I64(-9223372036854775808))"),
        case!(Via::from_f64(TWO_POW_63) => "Some(U64(9223372036854775808))"),
        case!(Via::from_f64(TWO_POW_64) => "None"),
        case!(Via::from_f64(-TWO_POW_63 * 2.0) => "None"),
        case!(Via::from_f64(f64::NAN) => "None"),
        case!(Via::from_f64(f64::INFINITY) => "None"),
        case!(Via::from_f32(16_777_216.0) => "Some(I64(16777216))"),
        case!(Via::from_f32(0.25) => "None"),
    ]);
}

#[test]
fn to_primitive_defaults_check_the_target_range() {
    check(&[
        case!(Val(255).to_u8() => "Some(255)"),
        case!(Val(256).to_u8() => "None"),
        case!(Val(-1).to_u8() => "None"),
        case!(Val(-1).to_u64() => "None"),
        case!(Val(-1).to_u128() => "None"),
        case!(Val(-128).to_i8() => "Some(-128)"),
        case!(Val(-129).to_i8() => "None"),
        case!(Val(65_536).to_u16() => "None"),
        case!(Val(i128::from(i32::MAX) + 1).to_i32() => "None"),
        case!(Val(i128::from(u32::MAX)).to_u32() => "Some(4294967295)"),
        case!(Val(i128::from(u64::MAX)).to_i128() => "Some(18446744073709551615)"),
        case!(Val(i128::from(u64::MAX)).to_usize() => "Some(18446744073709551615)"),
        case!(Val(i128::from(u64::MAX)).to_isize() => "None"),
        case!(Val(i128::from(u64::MAX) + 1).to_u128() => "None"),
        case!(Val(i128::from(i64::MIN)).to_f64() => "Some(-9.223372036854776e18)"),
        case!(Val(i128::from(u64::MAX)).to_f32() => "Some(1.8446744e19)"),
        case!(Val(i128::MAX).to_f64() => "None"),
    ]);
}

#[test]
fn integer_conversions_are_exact() {
    check(&[
        case!(i32::from_i128(1 << 40) => "None"),
        case!(i32::from_i128(-(1 << 31)) => "Some(-2147483648)"),
        case!(u8::from_i64(-1) => "None"),
        case!(u64::from_i8(-1) => "None"),
        case!(i8::from_u64(128) => "None"),
        case!(u128::from_i128(-1) => "None"),
        case!(i128::from_u128(u128::MAX) => "None"),
        case!(u8::from_f64(1.5) => "None"),
        case!(u8::from_f64(255.0) => "Some(255)"),
        case!(u8::from_f64(256.0) => "None"),
        case!(u8::from_f64(-0.0) => "Some(0)"),
        case!(i8::from_f32(-128.0) => "Some(-128)"),
        case!(i8::from_f32(-129.0) => "None"),
        case!(u64::from_f64(-1.0) => "None"),
        case!(u64::from_f64(18_446_744_073_709_549_568.0) => "Some(18446744073709549568)"),
        case!(u64::from_f64(TWO_POW_64) => "None"),
        case!(i64::from_f64(-TWO_POW_63) => "Some(-9223372036854775808)"),
        case!(i64::from_f64(TWO_POW_63) => "None"),
        case!(u128::from_f64(TWO_POW_64) => "Some(18446744073709551616)"),
        case!(u128::from_f64(f64::MAX) => "None"),
        case!(i32::from_f64(f64::NAN) => "None"),
        case!(i32::from_f64(f64::NEG_INFINITY) => "None"),
        case!(256_i32.to_u8() => "None"),
        case!((-1_i32).to_u64() => "None"),
        case!(u64::MAX.to_i64() => "None"),
        case!(i128::MIN.to_i64() => "None"),
        case!(u128::MAX.to_u128() => "Some(340282366920938463463374607431768211455)"),
        case!(u128::MAX.to_f32() => "None"),
        case!(u128::MAX.to_f64() => "Some(3.402823669209385e38)"),
        case!(16_777_217_i64.to_f32() => "Some(16777216.0)"),
    ]);
}

#[test]
fn float_conversions() {
    check(&[
        case!(1.5_f64.to_i32() => "None"),
        case!((-0.5_f32).to_u8() => "None"),
        case!((-7.0_f32).to_i16() => "Some(-7)"),
        case!(TWO_POW_63.to_u64() => "Some(9223372036854775808)"),
        case!(TWO_POW_63.to_i64() => "None"),
        case!(f64::NAN.to_u32() => "None"),
        case!(1e300_f64.to_f32() => "None"),
        case!(0.1_f64.to_f32() => "Some(0.1)"),
        case!(f64::INFINITY.to_f32() => "Some(inf)"),
        case!(f64::NAN.to_f32() => "Some(NaN)"),
        case!(f32::from_f64(-1e300) => "None"),
        case!(f32::from_f64(f64::NEG_INFINITY) => "Some(-inf)"),
        case!(f32::from_u128(u128::MAX) => "None"),
        case!(f32::from_i64(16_777_217) => "Some(16777216.0)"),
        case!(f64::from_u64(u64::MAX) => "Some(1.8446744073709552e19)"),
        case!(f64::from_f32(0.1) => "Some(0.10000000149011612)"),
    ]);
}

#[test]
fn cast_uses_the_targets_conversion() {
    use vexo_traits::VexoCast;
    check(&[
        case!(<u8 as VexoCast>::from(300_i32) => "None"),
        case!(<u8 as VexoCast>::from(200_i64) => "Some(200)"),
        case!(<i64 as VexoCast>::from(u64::MAX) => "None"),
        case!(<i32 as VexoCast>::from(2.5_f64) => "None"),
        case!(<i32 as VexoCast>::from(-2.0_f32) => "Some(-2)"),
        case!(<f32 as VexoCast>::from(2.5_f64) => "Some(2.5)"),
        case!(<f64 as VexoCast>::from(Val(-3)) => "Some(-3.0)"),
    ]);
}

#[test]
fn identities_and_parsing() {
    check(&[
        case!(i8::zero() => "0"),
        case!(u128::one() => "1"),
        case!(f32::one() => "1.0"),
        case!((-0.0_f64).is_zero() => "true"),
        case!(f64::MIN_POSITIVE.is_zero() => "false"),
        case!(1_usize.is_one() => "true"),
        case!((-1_i16).is_one() => "false"),
        case!(<i32 as Vexo>::from_str_radix("-ff", 16) => "Ok(-255)"),
        case!(<u8 as Vexo>::from_str_radix("100", 16).is_err() => "true"),
        case!(<u8 as Vexo>::from_str_radix("-1", 10).is_err() => "true"),
        case!(<f64 as Vexo>::from_str_radix("2.5", 10) => "Ok(2.5)"),
        case!(<f32 as Vexo>::from_str_radix("ff", 16) => "Err(UnsupportedRadix(16))"),
        case!(matches!(<f64 as Vexo>::from_str_radix("2.5x", 10), Err(ParseFloatRadixError::Invalid(_))) => "true"),
    ]);
}

#[test]
fn float_decoding_and_positive_difference() {
    check(&[
        case!(Float::integer_decode(1.0_f64) => "(4503599627370496, -52, 1)"),
        case!(Float::integer_decode(-2.5_f64) => "(5629499534213120, -51, -1)"),
        case!(Float::integer_decode(f64::from_bits(1)) => "(2, -1075, 1)"),
        case!(Float::integer_decode(f64::MAX) => "(9007199254740991, 971, 1)"),
        case!(Float::integer_decode(1.0_f32) => "(8388608, -23, 1)"),
        case!(Float::integer_decode(-0.0_f32) => "(0, -150, -1)"),
        case!(Float::integer_decode(f32::MIN_POSITIVE) => "(8388608, -149, 1)"),
        case!(Float::abs_sub(5.0_f64, 3.0) => "2.0"),
        case!(Float::abs_sub(3.0_f32, 5.0) => "0.0"),
        case!(Float::abs_sub(f64::NAN, 1.0) => "NaN"),
        case!(Float::abs_sub(1.0_f64, f64::NAN) => "NaN"),
        case!(<f64 as Float>::min_value() => "-1.7976931348623157e308"),
        case!(<f32 as Float>::neg_zero().is_sign_negative() => "true"),
    ]);
}
