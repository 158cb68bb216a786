//! `#[derive(ToPrimitive)]` built by the real compiler: a unit-only enum
//! gives each variant's value, `None` where the target cannot hold it; a
//! newtype hands every conversion to its field's type.
//!
//! The crate-level lints turn any warning in the expanded code into an error,
//! so a wrapper or an impl that the compiler complains about fails the build.
#![deny(warnings, unused_qualifications, rust_2018_idioms)]

use vexo_derive::{FromPrimitive, ToPrimitive};
use vexo_traits::{FromPrimitive, ToPrimitive};

#[macro_use]
mod common;
use common::{check, Case};

/// Discriminants left to the compiler: 0, 1, 2.
#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
enum Implicit {
    Zero,
    One,
    Two,
}

/// Written discriminants, negative ones among them; `Eleven` follows `Ten`.
#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
enum Explicit {
    MinusTwo = -2,
    MinusOne = -1,
    Ten = 10,
    Eleven,
    Hundred = 100,
}

/// Declared out of numeric order, with an expression as a discriminant.
#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
#[repr(i32)]
enum Shuffled {
    Thirty = 3 * 10,
    Ten = 10,
    Big = i32::MAX,
    Small = i32::MIN,
}

/// A `repr` wider than `i64`: every value converts exactly, in the `repr`'s
/// own type (tests/conversion_edges.rs has the values beyond `i64`).
#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
#[repr(u64)]
enum Top {
    One = 1,
    Max = i64::MAX as u64,
}

#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
#[repr(i128)]
enum Wide {
    Min = i64::MIN as i128,
    MinusOne = -1,
    Max = i64::MAX as i128,
}

#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
enum Single {
    Only = 7,
}

#[derive(ToPrimitive)]
enum Never {}

// An empty enum has no value to convert; its impl still has to compile, with
// the two methods at their usual types.
const _: fn(&Never) -> Option<i64> = <Never as ToPrimitive>::to_i64;
const _: fn(&Never) -> Option<u64> = <Never as ToPrimitive>::to_u64;

#[test]
fn to_i64_is_the_value_of_each_variant() {
    check(&[
        case!(Implicit::Zero.to_i64() => "Some(0)"),
        case!(Implicit::One.to_i64() => "Some(1)"),
        case!(Implicit::Two.to_i64() => "Some(2)"),
        case!(Explicit::MinusTwo.to_i64() => "Some(-2)"),
        case!(Explicit::MinusOne.to_i64() => "Some(-1)"),
        case!(Explicit::Ten.to_i64() => "Some(10)"),
        case!(Explicit::Eleven.to_i64() => "Some(11)"),
        case!(Explicit::Hundred.to_i64() => "Some(100)"),
        case!(Shuffled::Thirty.to_i64() => "Some(30)"),
        case!(Shuffled::Ten.to_i64() => "Some(10)"),
        case!(Shuffled::Big.to_i64() => "Some(2147483647)"),
        case!(Shuffled::Small.to_i64() => "Some(-2147483648)"),
        case!(Top::One.to_i64() => "Some(1)"),
        case!(Top::Max.to_i64() => format!("Some({})", i64::MAX)),
        case!(Wide::Min.to_i64() => format!("Some({})", i64::MIN)),
        case!(Wide::MinusOne.to_i64() => "Some(-1)"),
        case!(Wide::Max.to_i64() => format!("Some({})", i64::MAX)),
        case!(Single::Only.to_i64() => "Some(7)"),
    ]);
}

#[test]
fn to_u64_gives_none_for_a_negative_value() {
    check(&[
        case!(Implicit::Two.to_u64() => "Some(2)"),
        case!(Explicit::MinusOne.to_u64() => "None"),
        case!(Explicit::MinusTwo.to_u64() => "None"),
        case!(Explicit::Hundred.to_u64() => "Some(100)"),
        case!(Shuffled::Small.to_u64() => "None"),
        case!(Shuffled::Big.to_u64() => format!("Some({})", i32::MAX)),
        case!(Top::Max.to_u64() => format!("Some({})", i64::MAX)),
        case!(Top::One.to_u64() => "Some(1)"),
        case!(Wide::MinusOne.to_u64() => "None"),
        case!(Single::Only.to_u64() => "Some(7)"),
    ]);
}

/// The twelve conversions that the enum does not define are the trait's own,
/// built on `to_i64` and `to_u64`.
#[test]
fn the_other_conversions_of_an_enum_build_on_the_two() {
    check(&[
        case!(Explicit::MinusOne.to_i8() => "Some(-1)"),
        case!(Explicit::MinusOne.to_i128() => "Some(-1)"),
        case!(Explicit::MinusOne.to_u8() => "None"),
        case!(Explicit::MinusOne.to_u128() => "None"),
        case!(Explicit::MinusOne.to_usize() => "None"),
        case!(Explicit::Hundred.to_u8() => "Some(100)"),
        case!(Explicit::Hundred.to_f64() => "Some(100.0)"),
        case!(Explicit::MinusTwo.to_f32() => "Some(-2.0)"),
        case!(Shuffled::Big.to_i16() => "None"),
        case!(Shuffled::Big.to_u32() => "Some(2147483647)"),
        case!(Shuffled::Small.to_i32() => "Some(-2147483648)"),
        case!(Shuffled::Small.to_isize() => format!("Some({})", i32::MIN)),
        case!(Top::Max.to_u128() => format!("Some({})", i64::MAX)),
        case!(Top::Max.to_f64() => format!("Some({:?})", i64::MAX as f64)),
        case!(Wide::Min.to_i128() => format!("Some({})", i64::MIN)),
        case!(Wide::MinusOne.to_i128() => "Some(-1)"),
        case!(Wide::Max.to_u64() => format!("Some({})", i64::MAX)),
        case!(Wide::MinusOne.to_f64() => "Some(-1.0)"),
    ]);
}

#[test]
fn every_variant_comes_back_through_from_primitive() {
    fn round_trip<E: Copy + PartialEq + std::fmt::Debug + FromPrimitive + ToPrimitive>(
        variants: &[E],
    ) -> Vec<String> {
        let mut failures = Vec::new();
        for &variant in variants {
            let by_i64 = variant.to_i64().and_then(E::from_i64);
            let by_u64 = variant.to_u64().and_then(E::from_u64);
            // A negative value has no `u64`.
            let want_u64 = variant.to_i64().filter(|&v| v >= 0).map(|_| variant);
            if by_i64 != Some(variant) || by_u64 != want_u64 {
                failures.push(format!(
                    "{variant:?}: through i64 {by_i64:?}, through u64 {by_u64:?}"
                ));
            }
        }
        failures
    }

    let mut failures = Vec::new();
    failures.extend(round_trip(&[Implicit::Zero, Implicit::One, Implicit::Two]));
    failures.extend(round_trip(&[
        Explicit::MinusTwo,
        Explicit::MinusOne,
        Explicit::Ten,
        Explicit::Eleven,
        Explicit::Hundred,
    ]));
    failures.extend(round_trip(&[
        Shuffled::Thirty,
        Shuffled::Ten,
        Shuffled::Big,
        Shuffled::Small,
    ]));
    failures.extend(round_trip(&[Top::One, Top::Max]));
    failures.extend(round_trip(&[Wide::Min, Wide::MinusOne, Wide::Max]));
    failures.extend(round_trip(&[Single::Only]));
    assert!(
        failures.is_empty(),
        "round trips failed:\n{}",
        failures.join("\n")
    );
}

// An enum past the 256 variants at which `from_i64` turns into nested
// functions, with values out of order: both directions still agree.
macro_rules! enum_of_257 {
    ($($v:ident = $e:expr),*) => {
        #[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
        enum Long { $($v = $e),* }
        const LONG: &[(Long, i64)] = &[$((Long::$v, $e)),*];
    };
}
include!("conversions/enum_of_257.rs");

#[test]
fn a_long_enum_gives_the_value_of_every_variant() {
    assert_eq!(LONG.len(), 257);
    let mut failures = Vec::new();
    for &(variant, value) in LONG {
        let back = variant.to_i64().and_then(Long::from_i64);
        if variant.to_i64() != Some(value)
            || variant.to_u64() != u64::try_from(value).ok()
            || back != Some(variant)
        {
            failures.push(format!(
                "{variant:?} = {value}: to_i64 gives {:?}, back {back:?}",
                variant.to_i64()
            ));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

#[derive(ToPrimitive)]
struct Count(i32);

#[derive(Debug, Clone, Copy, ToPrimitive)]
struct Small(u8);

#[derive(ToPrimitive)]
struct Signed(i8);

#[derive(ToPrimitive)]
struct Huge(pub u128);

#[derive(ToPrimitive)]
struct Wider(i128);

#[derive(ToPrimitive)]
struct Index(usize);

/// A newtype over a float.
#[derive(ToPrimitive)]
struct Meters(f64);

#[derive(ToPrimitive)]
struct Grams(f32);

#[derive(ToPrimitive)]
struct Documented(#[doc = "a field with an attribute"] i16);

// The field type is written as a path on purpose.
#[allow(unused_qualifications)]
#[derive(ToPrimitive)]
struct Qualified(core::primitive::u64);

/// A newtype over a derived enum.
#[derive(ToPrimitive)]
struct OfEnum(Explicit);

/// A newtype over a derived newtype.
#[derive(ToPrimitive)]
struct Nested(Small);

/// A newtype over a reference. The library has no impl for references, but
/// one for a reference to a local type may be written here, and the field's
/// type with its lifetime must reach the delegated calls intact.
#[derive(ToPrimitive)]
struct ByRef(&'static Level);

#[derive(Debug)]
struct Level(i64);

impl ToPrimitive for &'static Level {
    fn to_i64(&self) -> Option<i64> {
        Some(self.0)
    }

    fn to_u64(&self) -> Option<u64> {
        u64::try_from(self.0).ok()
    }
}

static LEVELS: [Level; 4] = [Level(i64::MIN), Level(-1), Level(300), Level(i64::MAX)];

/// Checks each of the fourteen conversions of `$newtype` against the same
/// conversion of `$inner` on every listed inner value.
macro_rules! assert_delegates {
    ($newtype:ident($inner:ty): [$($value:expr),* $(,)?]) => {{
        let mut cases = Vec::new();
        $({
            let value: $inner = $value;
            assert_delegates!(@methods cases, $newtype, $inner, value;
                to_i64, to_u64, to_isize, to_i8, to_i16, to_i32, to_i128,
                to_usize, to_u8, to_u16, to_u32, to_u128, to_f32, to_f64);
        })*
        check(&cases);
    }};
    (@methods $cases:ident, $newtype:ident, $inner:ty, $value:ident; $($method:ident),*) => {
        $(
            $cases.push(Case {
                input: format!("{}({:?}).{}()", stringify!($newtype), $value, stringify!($method)),
                got: format!("{:?}", $newtype($value).$method()),
                want: format!("{:?}", <$inner as ToPrimitive>::$method(&$value)),
            });
        )*
    };
}

#[test]
fn a_newtype_delegates_each_conversion_to_its_field() {
    assert_delegates!(Count(i32): [i32::MIN, -129, -1, 0, 1, 255, 256, 65_536, i32::MAX]);
    assert_delegates!(Small(u8): [0, 1, 127, 128, 255]);
    assert_delegates!(Signed(i8): [i8::MIN, -1, 0, i8::MAX]);
    assert_delegates!(Huge(u128): [0, 255, u64::MAX as u128, u64::MAX as u128 + 1, u128::MAX]);
    assert_delegates!(Wider(i128): [i128::MIN, i64::MIN as i128 - 1, -1, 0, u64::MAX as i128, i128::MAX]);
    assert_delegates!(Index(usize): [0, 300, usize::MAX]);
    assert_delegates!(Meters(f64): [
        0.0, -0.0, 1.0, -1.5, 2.5, 255.0, 256.0, -129.0, 1e10, 1e20, 1e40, -1e300,
        f64::MAX, f64::MIN_POSITIVE, f64::INFINITY, f64::NEG_INFINITY, f64::NAN,
    ]);
    assert_delegates!(Grams(f32): [0.0, -0.0, 3.0, -3.5, 1e10, f32::MAX, f32::INFINITY, f32::NAN]);
    assert_delegates!(Documented(i16): [i16::MIN, -1, 0, 255, 256, i16::MAX]);
    assert_delegates!(Qualified(u64): [0, 255, i64::MAX as u64, i64::MAX as u64 + 1, u64::MAX]);
    assert_delegates!(OfEnum(Explicit): [Explicit::MinusTwo, Explicit::MinusOne, Explicit::Ten, Explicit::Hundred]);
    assert_delegates!(Nested(Small): [Small(0), Small(128), Small(255)]);
    assert_delegates!(ByRef(&'static Level): [&LEVELS[0], &LEVELS[1], &LEVELS[2], &LEVELS[3]]);
}

#[test]
fn a_newtype_gives_what_its_field_gives() {
    check(&[
        case!(Meters(2.0).to_u8() => "Some(2)"),
        case!(Meters(2.5).to_i64() => "None"),
        case!(Meters(-0.0).to_u64() => "Some(0)"),
        case!(Small(255).to_i8() => "None"),
        case!(Count(-1).to_u32() => "None"),
        case!(Huge(u128::MAX).to_u64() => "None"),
        case!(OfEnum(Explicit::MinusOne).to_u64() => "None"),
        case!(OfEnum(Explicit::MinusOne).to_i8() => "Some(-1)"),
        case!(Nested(Small(200)).to_f32() => "Some(200.0)"),
        case!(ByRef(&LEVELS[1]).to_u64() => "None"),
    ]);
}

/// The library reached under another name, as through a re-export.
mod renamed {
    use vexo_derive::ToPrimitive;
    // Used only by the derived impls: if they ignored the helper attribute,
    // this import would be unused and the crate-level lints would fail.
    use vexo_traits as other;

    #[derive(Clone, Copy, ToPrimitive)]
    #[vexo_traits = "other"]
    pub enum Tone {
        Low = -1,
        High = 2,
    }

    #[derive(ToPrimitive)]
    #[vexo_traits = r"other"]
    pub struct Level(pub u8);
}

#[test]
fn the_helper_attribute_names_the_library() {
    use renamed::{Level, Tone};
    check(&[
        case!(Tone::Low.to_i64() => "Some(-1)"),
        case!(Tone::Low.to_u64() => "None"),
        case!(Tone::High.to_u8() => "Some(2)"),
        case!(Level(200).to_i8() => "None"),
        case!(Level(200).to_u16() => "Some(200)"),
    ]);
}

#[allow(non_camel_case_types)]
#[derive(Clone, Copy, ToPrimitive)]
enum r#match {
    r#fn,
    r#in = -4,
}

#[allow(non_camel_case_types)]
#[derive(ToPrimitive)]
struct r#type(i16);

#[test]
fn raw_identifiers_stay_raw() {
    check(&[
        case!(r#match::r#fn.to_i64() => "Some(0)"),
        case!(r#match::r#in.to_i64() => "Some(-4)"),
        case!(r#match::r#in.to_u64() => "None"),
        case!(r#type(-300).to_i16() => "Some(-300)"),
        case!(r#type(-300).to_u16() => "None"),
    ]);
}
