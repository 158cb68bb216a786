//! Unit-only enums with generics, built by the real compiler: a unit-only
//! enum can only have const parameters (a type or lifetime parameter would be
//! unused, which the compiler refuses, tests/ui), and its impls declare them
//! as a generic newtype's do, name them after the type, keep its
//! where-clause, and give every variant's value the impl's arguments.
//!
//! The crate-level lints turn any warning in the expanded code into an error.
#![deny(warnings, unused_qualifications, rust_2018_idioms)]

use vexo_derive::{FromPrimitive, ToPrimitive};
use vexo_traits::{FromPrimitive, ToPrimitive};

#[macro_use]
mod common;
use common::check;

/// One const parameter.
#[derive(Clone, Copy, Debug, PartialEq, FromPrimitive, ToPrimitive)]
pub enum Pair<const N: usize> {
    A,
    B,
}

/// Two, one defaulted, a where-clause naming one, explicit discriminants.
#[derive(Clone, Copy, Debug, PartialEq, FromPrimitive, ToPrimitive)]
enum Tagged<const N: usize, const M: u8 = 1>
where
    [u8; N]: Copy,
{
    Low = -1,
    High = 7,
}

/// Wide `repr`s, whose other methods go through the carrier's.
#[derive(Clone, Copy, Debug, PartialEq, FromPrimitive, ToPrimitive)]
#[repr(u64)]
enum Flag<const N: usize> {
    Fault = 1 << 63,
}

#[derive(Clone, Copy, Debug, PartialEq, FromPrimitive, ToPrimitive)]
#[repr(i128)]
enum Extreme<const N: bool> {
    Min = i128::MIN,
    Zero = 0,
}

// 10,000 variants, `V0` to `V9999`: FromPrimitive's tests in nested
// functions, which declare the parameter themselves.
macro_rules! long_enum {
    ($($v:ident)*) => {
        #[derive(Debug, PartialEq, Clone, Copy, FromPrimitive, ToPrimitive)]
        enum Long<const N: usize> { $($v),* }
        const LONG: &[Long<2>] = &[$(Long::$v),*];
    };
}
include!("adversarial/long_enum.rs");

/// The library named by the helper attribute: the impls unwrapped.
mod renamed {
    use vexo_derive::{FromPrimitive, ToPrimitive};
    use vexo_traits as other;

    #[derive(Clone, Copy, Debug, PartialEq, FromPrimitive, ToPrimitive)]
    #[vexo_traits = "other"]
    pub enum Pair<const N: usize> {
        Only = 9,
    }
}

#[test]
fn const_generic_enums_convert_both_ways() {
    check(&[
        case!(Pair::<3>::from_i64(1) => "Some(B)"),
        case!(Pair::<0>::from_u8(0) => "Some(A)"),
        case!(Pair::<3>::from_i64(2) => "None"),
        case!(Pair::<3>::B.to_i64() => "Some(1)"),
        case!(Pair::<{ usize::MAX }>::A.to_u8() => "Some(0)"),
        case!(<Tagged<2>>::from_i8(-1) => "Some(Low)"),
        case!(Tagged::<2, 5>::from_u64(7) => "Some(High)"),
        case!(<Tagged<2>>::Low.to_u64() => "None"),
        case!(Tagged::<4, 0>::High.to_i32() => "Some(7)"),
        case!(Flag::<1>::from_u64(1 << 63) => "Some(Fault)"),
        case!(Flag::<1>::from_i64(i64::MIN) => "None"),
        case!(Flag::<1>::Fault.to_i128() => "Some(9223372036854775808)"),
        case!(Extreme::<true>::from_i128(i128::MIN) => "Some(Min)"),
        case!(Extreme::<false>::from_f64(0.0) => "Some(Zero)"),
        case!(Extreme::<true>::Min.to_i64() => "None"),
        case!(renamed::Pair::<1>::from_u16(9) => "Some(Only)"),
        case!(renamed::Pair::<1>::Only.to_i8() => "Some(9)"),
    ]);
}

#[test]
fn a_generic_enum_of_ten_thousand_variants() {
    assert_eq!(LONG.len(), 10_000);
    let wrong: Vec<String> = LONG
        .iter()
        .enumerate()
        .filter(|&(i, &variant)| {
            Long::<2>::from_u64(i as u64) != Some(variant) || variant.to_u64() != Some(i as u64)
        })
        .map(|(i, variant)| format!("{i}: {variant:?}"))
        .collect();
    assert!(
        wrong.is_empty(),
        "{} wrong, first: {}",
        wrong.len(),
        wrong[0]
    );
    check(&[
        case!(Long::<2>::from_u64(10_000) => "None"),
        case!(Long::<7>::from_i16(9_999) => "Some(V9999)"),
    ]);
}

#[test]
fn a_no_std_crate_of_the_2015_edition_derives_them_too() {
    use vexo_derive_no_std_2015::Level;
    check(&[
        case!(Level::<3>::from_i64(-1) => "Some(Low)"),
        case!(Level::<3>::from_u64(u64::MAX) => "None"),
        case!(Level::<0>::High.to_u8() => "Some(1)"),
        case!(Level::<0>::Low.to_u32() => "None"),
    ]);
}
