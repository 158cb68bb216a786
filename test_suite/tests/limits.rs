//! Inputs at the edges of what the compiler takes, through the real compiler:
//! names of the characters that Unicode 15.1 to 17.0 made identifiers (the
//! version rustc 1.95 lexes by), and a discriminant 1,000 parentheses deep.
#![allow(
    uncommon_codepoints,
    mixed_script_confusables,
    confusable_idents,
    non_camel_case_types,
    clippy::double_parens
)]

pub use vexo_traits::{FromPrimitive, One, ToPrimitive, Zero};

use vexo_derive::{FromPrimitive, One, ToPrimitive, Zero};

#[macro_use]
mod common;
use common::check;

// U+30FB and U+FF65, the katakana middle dots; U+2EBF0 of CJK Extension I;
// U+1C89, a Cyrillic capital; a zero width joiner (U+200D) between `a` and
// `b`; U+10D4A of Garay and U+11380 of Tulu-Tigalari.
#[derive(Debug, PartialEq, Clone, Copy, FromPrimitive, ToPrimitive)]
enum Names {
    A・B = 1,
    A･B = 2,
    𮯰 = 3,
    Ᲊ = 4,
    a‍b = 5,
    𐵊 = 6,
    𑎀 = 7,
}

// The same characters in the type's name, which the wrapper's name repeats.
#[derive(Debug, PartialEq, Zero, One)]
struct 長さ・𐵊(u32);

include!("limits/deep_discriminant.rs");

#[test]
fn names_of_unicode_15_1_to_17_0() {
    check(&[
        case!(Names::from_i64(1) => "Some(A・B)"),
        case!(Names::from_i64(2) => "Some(A･B)"),
        case!(Names::from_u8(3) => "Some(𮯰)"),
        case!(Names::from_u8(4) => "Some(Ᲊ)"),
        case!(Names::from_u8(5) => "Some(a‍b)"),
        case!(Names::𐵊.to_i64() => "Some(6)"),
        case!(Names::𑎀.to_u64() => "Some(7)"),
        case!(長さ・𐵊::zero() => "長さ・𐵊(0)"),
        case!(長さ・𐵊::one().is_one() => "true"),
    ]);
}

#[test]
fn a_discriminant_a_thousand_parentheses_deep() {
    check(&[
        case!(Deep::from_i64(7) => "Some(A)"),
        case!(Deep::from_i64(8) => "Some(B)"),
        case!(Deep::B.to_u8() => "Some(8)"),
    ]);
}
