//! `#[derive(FromPrimitive)]` built by the real compiler: unit-only enums
//! compare the argument with each variant's value in declaration order,
//! newtypes delegate every conversion to their field's type.
//!
//! The crate-level lints turn any warning in the expanded code into an error,
//! so a wrapper or an impl that the compiler complains about fails the build.
#![deny(warnings, unused_qualifications, rust_2018_idioms)]

use vexo_derive::FromPrimitive;
use vexo_traits::FromPrimitive;

#[macro_use]
mod common;
use common::{check, Case};

/// Discriminants left to the compiler: 0, 1, 2.
#[derive(Debug, PartialEq, FromPrimitive)]
enum Implicit {
    Zero,
    One,
    Two,
}

/// Written discriminants, negative ones among them; `Eleven` follows `Ten`.
#[derive(Debug, PartialEq, FromPrimitive)]
enum Explicit {
    MinusTwo = -2,
    MinusOne = -1,
    Ten = 10,
    Eleven,
    Hundred = 100,
}

/// Declared out of numeric order: the value decides, not the position.
#[derive(Debug, PartialEq, FromPrimitive)]
enum Shuffled {
    Thirty = 30,
    Ten = 10,
    Twenty = 20,
}

/// A `repr` wider than `i64`: every value converts exactly, in the `repr`'s
/// own type (tests/conversion_edges.rs has the values beyond `i64`).
#[derive(Debug, PartialEq, FromPrimitive)]
#[repr(i128)]
enum WideSigned {
    Min = i64::MIN as i128,
    MinusOne = -1,
    Max = i64::MAX as i128,
}

#[derive(Debug, PartialEq, FromPrimitive)]
#[repr(align(8), u64)]
enum WideUnsigned {
    Zero = 0,
    Max = i64::MAX as u64,
}

/// A `u8` value of 255 casts to 255, not to -1.
#[derive(Debug, PartialEq, FromPrimitive)]
#[repr(u8)]
enum Byte {
    Low = 0,
    High = 255,
}

#[derive(Debug, FromPrimitive)]
enum Never {}

#[derive(Debug, PartialEq, FromPrimitive)]
enum Single {
    Only = 7,
}

#[test]
fn from_i64_finds_every_variant_by_its_value() {
    check(&[
        case!(Implicit::from_i64(0) => "Some(Zero)"),
        case!(Implicit::from_i64(1) => "Some(One)"),
        case!(Implicit::from_i64(2) => "Some(Two)"),
        case!(Implicit::from_i64(3) => "None"),
        case!(Implicit::from_i64(-1) => "None"),
        case!(Explicit::from_i64(-2) => "Some(MinusTwo)"),
        case!(Explicit::from_i64(-1) => "Some(MinusOne)"),
        case!(Explicit::from_i64(10) => "Some(Ten)"),
        case!(Explicit::from_i64(11) => "Some(Eleven)"),
        case!(Explicit::from_i64(100) => "Some(Hundred)"),
        case!(Explicit::from_i64(0) => "None"),
        case!(Explicit::from_i64(12) => "None"),
        case!(Shuffled::from_i64(10) => "Some(Ten)"),
        case!(Shuffled::from_i64(20) => "Some(Twenty)"),
        case!(Shuffled::from_i64(30) => "Some(Thirty)"),
        case!(Shuffled::from_i64(0) => "None"),
        case!(Single::from_i64(7) => "Some(Only)"),
        case!(Single::from_i64(0) => "None"),
        case!(Byte::from_i64(255) => "Some(High)"),
        case!(Byte::from_i64(-1) => "None"),
        case!(WideSigned::from_i64(i64::MIN) => "Some(Min)"),
        case!(WideSigned::from_i64(-1) => "Some(MinusOne)"),
        case!(WideSigned::from_i64(i64::MAX) => "Some(Max)"),
        case!(WideSigned::from_i64(0) => "None"),
        case!(WideUnsigned::from_i64(0) => "Some(Zero)"),
        case!(WideUnsigned::from_i64(i64::MAX) => "Some(Max)"),
        case!(WideUnsigned::from_i64(-1) => "None"),
    ]);
}

// Past 256 variants `from_i64` asks nested functions of 256 variants each
// instead of one chain, which the compiler would nest a level per variant.
macro_rules! enum_of_257 {
    ($($v:ident = $e:expr),*) => {
        #[derive(Debug, PartialEq, Clone, Copy, FromPrimitive)]
        enum Long { $($v = $e),* }
        const LONG: &[(Long, i64)] = &[$((Long::$v, $e)),*];
    };
}
include!("conversions/enum_of_257.rs");

#[test]
fn a_long_enum_finds_every_variant_by_its_value() {
    assert_eq!(LONG.len(), 257);
    let mut failures = Vec::new();
    for &(variant, value) in LONG {
        if Long::from_i64(value) != Some(variant) || Long::from_i16(value as i16) != Some(variant) {
            failures.push(format!(
                "{variant:?} = {value}: from_i64 gives {:?}",
                Long::from_i64(value)
            ));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
    check(&[
        case!(Long::from_i64(-505) => "None"),
        case!(Long::from_i64(505) => "None"),
        case!(Long::from_u64(u64::MAX - 503) => "None"),
        case!(Long::from_i64(i64::MIN) => "None"),
    ]);
}

#[test]
fn from_u64_finds_no_negative_variant() {
    check(&[
        case!(Explicit::from_u64(u64::MAX) => "None"),
        case!(Explicit::from_u64(u64::MAX - 1) => "None"),
        case!(Explicit::from_u64(10) => "Some(Ten)"),
        case!(Explicit::from_u64(5) => "None"),
        case!(Explicit::from_u64(1 << 63) => "None"),
        case!(WideUnsigned::from_u64(i64::MAX as u64) => "Some(Max)"),
        case!(WideUnsigned::from_u64(u64::MAX) => "None"),
        case!(Byte::from_u64(255) => "Some(High)"),
        case!(Byte::from_u64(256) => "None"),
    ]);
}

#[test]
fn the_other_conversions_of_an_enum_reach_from_i64() {
    check(&[
        case!(Explicit::from_i8(-2) => "Some(MinusTwo)"),
        case!(Explicit::from_u8(11) => "Some(Eleven)"),
        case!(Explicit::from_isize(100) => "Some(Hundred)"),
        case!(Explicit::from_i128(-1) => "Some(MinusOne)"),
        case!(Explicit::from_i128(i128::MIN) => "None"),
        case!(Explicit::from_u128(10) => "Some(Ten)"),
        case!(Explicit::from_u128(u128::MAX) => "None"),
        case!(Explicit::from_f64(10.0) => "Some(Ten)"),
        case!(Explicit::from_f64(10.5) => "None"),
        case!(Explicit::from_f32(-1.0) => "Some(MinusOne)"),
        case!(Explicit::from_f64(f64::NAN) => "None"),
        case!(WideSigned::from_i128(i64::MIN as i128) => "Some(Min)"),
        case!(WideSigned::from_i128(i64::MIN as i128 - 1) => "None"),
        case!(WideSigned::from_i128(-1) => "Some(MinusOne)"),
        case!(WideSigned::from_u128(i64::MAX as u128) => "Some(Max)"),
        case!(WideSigned::from_u128(u128::MAX) => "None"),
        case!(WideUnsigned::from_u128(i64::MAX as u128 + 1) => "None"),
    ]);
}

#[test]
fn an_empty_enum_converts_nothing() {
    check(&[
        case!(Never::from_i64(i64::MIN) => "None"),
        case!(Never::from_i64(-1) => "None"),
        case!(Never::from_i64(0) => "None"),
        case!(Never::from_i64(i64::MAX) => "None"),
        case!(Never::from_u64(0) => "None"),
        case!(Never::from_u64(u64::MAX) => "None"),
        case!(Never::from_f64(0.0) => "None"),
    ]);
}

#[derive(FromPrimitive)]
struct Count(i32);

#[derive(Debug, FromPrimitive)]
struct Small(u8);

/// A newtype over a float.
#[derive(FromPrimitive)]
struct Meters(f64);

#[derive(FromPrimitive)]
struct Public(pub u128);

#[derive(FromPrimitive)]
struct Documented(#[doc = "a field with an attribute"] i16);

// The field type is written as a path on purpose.
#[allow(unused_qualifications)]
#[derive(FromPrimitive)]
struct Qualified(core::primitive::i64);

/// A newtype over a derived enum.
#[derive(FromPrimitive)]
struct OfEnum(Explicit);

/// A newtype over a derived newtype.
#[derive(FromPrimitive)]
struct Nested(Small);

/// Checks each of the fourteen conversions of `$newtype` against the same
/// conversion of `$inner` on a spread of arguments, edges included.
macro_rules! assert_delegates {
    ($newtype:ident($inner:ty)) => {
        assert_delegates!(@rows $newtype, $inner;
            from_i64: [i64::MIN, -2, -1, 0, 1, 10, 11, 100, 255, 256, i64::MAX],
            from_u64: [0, 1, 10, 255, 256, u64::MAX - 1, u64::MAX],
            from_isize: [isize::MIN, -1, 0, 10, 300, isize::MAX],
            from_i8: [i8::MIN, -2, -1, 0, 11, i8::MAX],
            from_i16: [i16::MIN, -1, 0, 100, 255, i16::MAX],
            from_i32: [i32::MIN, -1, 0, 10, 256, i32::MAX],
            from_i128: [i128::MIN, -1, 0, 11, 255, 1 << 64, i128::MAX],
            from_usize: [0, 10, 255, usize::MAX],
            from_u8: [0, 10, 11, 255],
            from_u16: [0, 100, 256, u16::MAX],
            from_u32: [0, 11, 256, u32::MAX],
            from_u128: [0, 10, 256, u128::MAX],
            from_f32: [-2.0, -1.5, -1.0, 0.0, 2.5, 10.0, 255.0, 1e10, f32::INFINITY, f32::NAN],
            from_f64: [-2.0, -1.5, -1.0, 0.0, 2.5, 11.0, 255.0, 1e300, f64::NEG_INFINITY, f64::NAN],
        )
    };
    (@rows $newtype:ident, $inner:ty; $($method:ident: [$($value:expr),* $(,)?]),* $(,)?) => {{
        let mut cases = Vec::new();
        $($({
            // Typed by the call, so that the literal has the parameter's type.
            let value = $value;
            let got = $newtype::$method(value).map(|n| n.0);
            cases.push(Case {
                input: format!("{}::{}({:?})", stringify!($newtype), stringify!($method), value),
                got: format!("{:?}", got),
                want: format!("{:?}", <$inner as FromPrimitive>::$method(value)),
            });
        })*)*
        check(&cases);
    }};
}

#[test]
fn a_newtype_delegates_each_conversion_to_its_field() {
    assert_delegates!(Count(i32));
    assert_delegates!(Small(u8));
    assert_delegates!(Meters(f64));
    assert_delegates!(Public(u128));
    assert_delegates!(Documented(i16));
    assert_delegates!(Qualified(i64));
    assert_delegates!(OfEnum(Explicit));
    assert_delegates!(Nested(Small));
}

#[test]
fn a_newtype_wraps_what_its_field_converts() {
    check(&[
        case!(Meters::from_f64(2.5).map(|m| m.0) => "Some(2.5)"),
        case!(Meters::from_u128(u128::MAX).map(|m| m.0) => "Some(3.402823669209385e38)"),
        case!(Small::from_i64(-1).map(|s| s.0) => "None"),
        case!(Count::from_f32(-3.0).map(|c| c.0) => "Some(-3)"),
        case!(OfEnum::from_u64(u64::MAX).map(|e| e.0) => "None"),
        case!(OfEnum::from_u8(10).map(|e| e.0) => "Some(Ten)"),
        case!(Nested::from_u16(200).map(|n| n.0) => "Some(Small(200))"),
    ]);
}

/// The library reached under another name, as through a re-export.
mod renamed {
    use vexo_derive::FromPrimitive;
    // Used only by the derived impls: if they ignored the helper attribute,
    // this import would be unused and the crate-level lints would fail.
    use vexo_traits as other;

    #[derive(Debug, PartialEq, FromPrimitive)]
    #[vexo_traits = "other"]
    pub enum Tone {
        Low = 1,
        High = 2,
    }

    #[derive(FromPrimitive)]
    #[vexo_traits = r"other"]
    pub struct Level(pub u8);

    // Only the first `vexo_traits` attribute is read, so the second one's
    // non-string value is never reported.
    #[derive(FromPrimitive)]
    #[vexo_traits = "other"]
    #[vexo_traits = 1]
    pub struct First(pub i16);
}

#[test]
fn the_helper_attribute_names_the_library() {
    use renamed::{First, Level, Tone};
    check(&[
        case!(Tone::from_i64(2) => "Some(High)"),
        case!(Tone::from_u64(1) => "Some(Low)"),
        case!(Tone::from_i64(3) => "None"),
        case!(Level::from_u16(255).map(|l| l.0) => "Some(255)"),
        case!(Level::from_i32(-1).map(|l| l.0) => "None"),
        case!(First::from_f64(-4.0).map(|f| f.0) => "Some(-4)"),
    ]);
}

#[allow(non_camel_case_types)]
#[derive(Debug, PartialEq, FromPrimitive)]
enum r#match {
    r#fn,
    A,
}

#[allow(non_camel_case_types)]
#[derive(FromPrimitive)]
struct r#type(u8);

#[test]
fn raw_identifiers_stay_raw() {
    check(&[
        case!(r#match::from_i64(0) => "Some(fn)"),
        case!(r#match::from_u64(1) => "Some(A)"),
        case!(r#match::from_i64(2) => "None"),
        case!(r#type::from_i8(5).map(|t| t.0) => "Some(5)"),
    ]);
}

macro_rules! unit_enum {
    ($(#[$m:meta])* $name:ident { $first:ident = $e:expr, $second:ident $(,)? }) => {
        #[derive(Debug, PartialEq, FromPrimitive)]
        $(#[$m])*
        enum $name {
            $first = $e,
            $second,
        }
    };
}

macro_rules! newtype {
    ($(#[$m:meta])* $name:ident($t:ty)) => {
        #[derive(FromPrimitive)]
        $(#[$m])*
        struct $name($t);
    };
}

unit_enum!(#[repr(i16)] #[doc = "declared by a macro"] FromMacro { Seven = 3 + 4, Eight });
newtype!(
    #[doc = "declared by a macro"]
    MacroMeters(f64)
);
newtype!(MacroPair(Small));

/// The helper attribute passed through a `meta` fragment.
mod renamed_by_macro {
    use vexo_derive::FromPrimitive;
    // Used only by the derived impl, as in `renamed`.
    use vexo_traits as other;

    newtype!(
        #[vexo_traits = "other"]
        MacroLevel(u16)
    );

    pub fn level(n: i64) -> Option<u16> {
        <MacroLevel as vexo_traits::FromPrimitive>::from_i64(n).map(|l| l.0)
    }
}

#[test]
fn types_declared_by_macro_rules() {
    check(&[
        case!(FromMacro::from_i64(7) => "Some(Seven)"),
        case!(FromMacro::from_i64(8) => "Some(Eight)"),
        case!(FromMacro::from_u64(9) => "None"),
        case!(MacroMeters::from_f32(0.5).map(|m| m.0) => "Some(0.5)"),
        case!(MacroPair::from_u32(300).map(|p| p.0) => "None"),
        case!(MacroPair::from_u32(30).map(|p| p.0) => "Some(Small(30))"),
        case!(renamed_by_macro::level(65_535) => "Some(65535)"),
        case!(renamed_by_macro::level(-1) => "None"),
    ]);
}
