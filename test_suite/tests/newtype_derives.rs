//! `#[derive(VexoCast)]`, `#[derive(Zero)]`, `#[derive(One)]` and
//! `#[derive(Vexo)]` built by the real compiler: each item asks the field's
//! type and wraps a result of the newtype's own type.
//!
//! The crate-level lints turn any warning in the expanded code into an error,
//! so a wrapper or an impl that the compiler complains about fails the build.
#![deny(warnings, unused_qualifications, rust_2018_idioms)]

use std::num::ParseIntError;

use vexo_derive::{One, ToPrimitive, Vexo, VexoCast, Zero};
use vexo_traits::{One, ParseFloatRadixError, Vexo, VexoCast, Zero};

#[macro_use]
mod common;
use common::{check, Case};

#[derive(Debug, PartialEq, VexoCast)]
struct Byte(u8);

#[derive(Debug, PartialEq, VexoCast)]
struct Meters(pub f64);

#[derive(Debug, PartialEq, VexoCast)]
struct Offset(i64);

/// A newtype over a derived newtype.
#[derive(Debug, PartialEq, VexoCast)]
struct Nested(Byte);

/// A source that converts through a derived `ToPrimitive`.
#[derive(Clone, Copy, ToPrimitive)]
enum Mark {
    Low = -1,
    High = 200,
}

#[test]
fn vexo_cast_wraps_a_present_result_and_keeps_none() {
    // `Byte::from` would be ambiguous: the prelude's `From::from` applies to
    // every type too, so the function is named through its trait.
    check(&[
        case!(<Byte as VexoCast>::from(200i32) => "Some(Byte(200))"),
        case!(<Byte as VexoCast>::from(300i32) => "None"),
        case!(<Byte as VexoCast>::from(-1i8) => "None"),
        case!(<Byte as VexoCast>::from(255.0f64) => "Some(Byte(255))"),
        case!(<Byte as VexoCast>::from(2.5f32) => "None"),
        case!(<Byte as VexoCast>::from(Mark::High) => "Some(Byte(200))"),
        case!(<Byte as VexoCast>::from(Mark::Low) => "None"),
        case!(<Meters as VexoCast>::from(3u8) => "Some(Meters(3.0))"),
        case!(<Meters as VexoCast>::from(u128::MAX) => "Some(Meters(3.402823669209385e38))"),
        case!(<Meters as VexoCast>::from(f64::NAN).map(|m| m.0.is_nan()) => "Some(true)"),
        case!(<Meters as VexoCast>::from(Mark::Low) => "Some(Meters(-1.0))"),
        case!(<Offset as VexoCast>::from(u64::MAX) => "None"),
        case!(<Offset as VexoCast>::from(i64::MIN) => format!("Some(Offset({}))", i64::MIN)),
        case!(<Offset as VexoCast>::from(Mark::Low) => "Some(Offset(-1))"),
        case!(<Nested as VexoCast>::from(7u16) => "Some(Nested(Byte(7)))"),
        case!(<Nested as VexoCast>::from(256u16) => "None"),
    ]);
}

#[test]
fn vexo_cast_agrees_with_the_field_type() {
    let sources: [i128; 9] = [
        i128::MIN,
        -129,
        -1,
        0,
        1,
        255,
        256,
        u64::MAX as i128,
        i128::MAX,
    ];
    let mut cases = Vec::new();
    for n in sources {
        cases.push(Case {
            input: format!("Byte::from({n})"),
            got: format!("{:?}", <Byte as VexoCast>::from(n).map(|b| b.0)),
            want: format!("{:?}", <u8 as VexoCast>::from(n)),
        });
        cases.push(Case {
            input: format!("Offset::from({n})"),
            got: format!("{:?}", <Offset as VexoCast>::from(n).map(|o| o.0)),
            want: format!("{:?}", <i64 as VexoCast>::from(n)),
        });
        cases.push(Case {
            input: format!("Meters::from({n})"),
            got: format!("{:?}", <Meters as VexoCast>::from(n).map(|m| m.0)),
            want: format!("{:?}", <f64 as VexoCast>::from(n)),
        });
    }
    check(&cases);
}

/// Both identities on one type, each impl in its own anonymous constant.
#[derive(Debug, PartialEq, Zero, One)]
struct Count(i32);

#[derive(Debug, PartialEq, Zero, One)]
struct Length(f64);

#[derive(Debug, PartialEq, Zero)]
struct OnlyZero(u8);

#[derive(Debug, PartialEq, One)]
struct OnlyOne(i16);

/// A newtype over a derived newtype.
#[derive(Debug, PartialEq, Zero, One)]
struct Deeper(Count);

#[test]
fn zero_and_one_build_and_recognise_the_field_identities() {
    check(&[
        case!(Count::zero() => "Count(0)"),
        case!(Count::one() => "Count(1)"),
        case!(Length::zero().0.to_bits() == 0.0f64.to_bits() => "true"),
        case!(Length::one() => "Length(1.0)"),
        case!(Deeper::zero() => "Deeper(Count(0))"),
        case!(Deeper::one() => "Deeper(Count(1))"),
        case!(Count(0).is_zero() => "true"),
        case!(Count(1).is_zero() => "false"),
        case!(Count(-1).is_zero() => "false"),
        case!(Count(1).is_one() => "true"),
        case!(Count(0).is_one() => "false"),
        case!(Count(-1).is_one() => "false"),
        case!(Length(0.0).is_zero() => "true"),
        case!(Length(-0.0).is_zero() => "true"),
        case!(Length(f64::MIN_POSITIVE).is_zero() => "false"),
        case!(Length(f64::NAN).is_zero() => "false"),
        case!(Length(1.0).is_one() => "true"),
        case!(Length(1.0 + f64::EPSILON).is_one() => "false"),
        case!(Deeper(Count(0)).is_zero() => "true"),
        case!(Deeper(Count(1)).is_one() => "true"),
        case!(Deeper(Count(2)).is_one() => "false"),
    ]);
}

#[test]
fn each_derive_alone_brings_its_predicate() {
    check(&[
        case!(OnlyZero::zero() => "OnlyZero(0)"),
        case!(OnlyZero(0).is_zero() => "true"),
        case!(OnlyZero(7).is_zero() => "false"),
        case!(OnlyOne::one() => "OnlyOne(1)"),
        case!(OnlyOne(1).is_one() => "true"),
        case!(OnlyOne(-1).is_one() => "false"),
    ]);
}

#[derive(Debug, PartialEq, Vexo)]
struct Hex(u8);

#[derive(Debug, PartialEq, Vexo)]
struct Wide(i128);

#[derive(Debug, PartialEq, Vexo)]
struct Real(f64);

/// A newtype over a derived newtype: the error type passes through twice.
#[derive(Debug, PartialEq, Vexo)]
struct Code(Hex);

// The error type is the field type's own, not one of the derive's: each
// function below compiles only if the two types are the same.
const _: fn(<Hex as Vexo>::FromStrRadixErr) -> ParseIntError = |e| e;
const _: fn(<Wide as Vexo>::FromStrRadixErr) -> <i128 as Vexo>::FromStrRadixErr = |e| e;
const _: fn(<Real as Vexo>::FromStrRadixErr) -> ParseFloatRadixError = |e| e;
const _: fn(<Code as Vexo>::FromStrRadixErr) -> ParseIntError = |e| e;

#[test]
fn vexo_wraps_a_parsed_value() {
    check(&[
        case!(Hex::from_str_radix("ff", 16) => "Ok(Hex(255))"),
        case!(Hex::from_str_radix("11", 2) => "Ok(Hex(3))"),
        case!(Hex::from_str_radix("z", 36) => "Ok(Hex(35))"),
        case!(Wide::from_str_radix("-80000000000000000000000000000000", 16) => format!("Ok(Wide({}))", i128::MIN)),
        case!(Real::from_str_radix("-2.5e3", 10) => "Ok(Real(-2500.0))"),
        case!(Code::from_str_radix("7f", 16) => "Ok(Code(Hex(127)))"),
    ]);
}

#[test]
fn vexo_passes_the_field_error_through() {
    let mut cases = Vec::new();
    for (text, radix) in [
        ("", 10),
        ("-", 10),
        ("100", 16),
        ("256", 10),
        ("-1", 10),
        ("g", 16),
        ("12", 2),
        ("+", 10),
    ] {
        cases.push(Case {
            input: format!("Hex::from_str_radix({text:?}, {radix})"),
            got: format!("{:?}", Hex::from_str_radix(text, radix).map(|h| h.0)),
            want: format!("{:?}", <u8 as Vexo>::from_str_radix(text, radix)),
        });
        cases.push(Case {
            input: format!("Code::from_str_radix({text:?}, {radix})"),
            got: format!("{:?}", Code::from_str_radix(text, radix).map(|c| (c.0).0)),
            want: format!("{:?}", <u8 as Vexo>::from_str_radix(text, radix)),
        });
    }
    for (text, radix) in [("1.5", 16), ("x", 10), ("", 10), ("1.5", 10)] {
        cases.push(Case {
            input: format!("Real::from_str_radix({text:?}, {radix})"),
            got: format!("{:?}", Real::from_str_radix(text, radix).map(|r| r.0)),
            want: format!("{:?}", <f64 as Vexo>::from_str_radix(text, radix)),
        });
    }
    check(&cases);

    // The error values themselves, compared as values of the field's type.
    assert_eq!(
        Hex::from_str_radix("400", 8).unwrap_err(),
        u8::from_str_radix("400", 8).unwrap_err()
    );
    assert_eq!(
        Code::from_str_radix("", 16).unwrap_err(),
        u8::from_str_radix("", 16).unwrap_err()
    );
    assert_eq!(
        Real::from_str_radix("1", 8),
        Err(ParseFloatRadixError::UnsupportedRadix(8))
    );
}

/// The library reached under another name, as through a re-export.
mod renamed {
    use vexo_derive::{One, Vexo, VexoCast, Zero};
    // Used only by the derived impls: if they ignored the helper attribute,
    // this import would be unused and the crate-level lints would fail.
    use vexo_traits as other;

    #[derive(Debug, PartialEq, VexoCast, Zero, One, Vexo)]
    #[vexo_traits = "other"]
    pub struct Score(pub u16);
}

#[test]
fn the_helper_attribute_names_the_library() {
    use renamed::Score;
    check(&[
        case!(<Score as VexoCast>::from(-1i32) => "None"),
        case!(<Score as VexoCast>::from(65_535u32) => "Some(Score(65535))"),
        case!(Score::zero() => "Score(0)"),
        case!(Score(1).is_one() => "true"),
        case!(Score::from_str_radix("ffff", 16) => "Ok(Score(65535))"),
        case!(Score::from_str_radix("10000", 16).is_err() => "true"),
    ]);
}

#[allow(non_camel_case_types)]
#[derive(Debug, PartialEq, VexoCast, Zero, One, Vexo)]
struct r#impl(i8);

#[test]
fn raw_identifiers_stay_raw() {
    check(&[
        case!(<r#impl as VexoCast>::from(-128i64) => "Some(impl(-128))"),
        case!(r#impl::zero() => "impl(0)"),
        case!(r#impl::one().is_one() => "true"),
        case!(r#impl::from_str_radix("-80", 16) => "Ok(impl(-128))"),
    ]);
}
