//! Inputs that are easy to get wrong on the way through the host's tokens,
//! the engine's buffer and back, built by the real compiler: doc comments
//! holding quotes and backslashes, helper attribute values written with
//! escapes and as raw strings, raw strings with hashes in other attributes,
//! non-ASCII and raw identifiers, fragments from `macro_rules!` (which arrive
//! in invisible groups) and an enum of 10,000 variants.
//!
//! Any warning in the expanded code is an error, so an output that compiles
//! but is off (an unused import, a lint on a generated name) fails too.
#![deny(warnings, unused_qualifications, rust_2018_idioms)]

// For the helper attribute: the traits under a name of the user's choosing,
// and under `crate` itself.
use vexo_traits as nt;
pub use vexo_traits::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, Zero};

// Derives and traits live in different namespaces, so they share names.
use vexo_derive::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};

#[macro_use]
mod common;
use common::check;

/// "double quotes" and 'single quotes', a \ backslash, two \\ of them, an
/// escaped-looking \" quote, \n \t \0 \u{41} \x41 that stay text, a
/// trailing backslash \
/** A block doc comment with "quotes" and a \ backslash. */
#[doc = "\"\\\n\t\r\0\'\x7f\u{1F600}"]
#[doc = r##"a raw string with "# inside and a \ backslash"##]
#[derive(Debug, PartialEq, Clone, Copy, FromPrimitive, ToPrimitive)]
enum Documented {
    /// A variant doc with "quotes" \ and \\.
    A = 1,
    #[doc = r#"raw "quoted" variant doc"#]
    B = 2,
}

/// A newtype whose doc ends in a backslash \\
#[derive(Debug, PartialEq, Zero, One, VexoOps, Float)]
struct DocumentedNewtype(f64);

// The helper attribute names the traits, written in every way a string
// literal can spell `nt`.
#[derive(Debug, PartialEq, FromPrimitive, ToPrimitive)]
#[vexo_traits = "\x6et"]
enum HexEscape {
    A = 3,
}

#[derive(Debug, PartialEq, Zero, One)]
#[vexo_traits = "n\u{74}"]
struct UnicodeEscape(u8);

#[derive(Debug, PartialEq, Zero, One)]
#[vexo_traits = "n\
                 t"]
struct LineContinuation(i16);

#[derive(Debug, PartialEq, FromPrimitive, ToPrimitive)]
#[vexo_traits = r"nt"]
enum RawNoHashes {
    A = 4,
}

#[derive(Debug, PartialEq, VexoCast, Vexo)]
#[vexo_traits = r#"nt"#]
struct RawOneHash(u32);

#[derive(Debug, PartialEq, Zero, One, Float)]
#[doc = r###"a "## that does not close"###]
#[vexo_traits = r##"nt"##]
struct RawTwoHashes(f32);

// `crate` is a keyword, and a valid value: the traits are re-exported at
// the crate root above.
#[derive(Debug, PartialEq, Zero, One)]
#[vexo_traits = "crate"]
struct CrateRoot(u64);

// Only the first `vexo_traits = "..."` counts; the list form is skipped.
#[derive(Debug, PartialEq, Zero)]
#[vexo_traits(ignored)]
#[vexo_traits = "nt"]
#[vexo_traits = "not_a_crate"]
struct FirstHelperDecides(i8);

// Non-ASCII identifiers, in the type, its variants and the wrapper's name.
#[derive(Debug, PartialEq, Clone, Copy, FromPrimitive, ToPrimitive)]
enum Größe {
    Klein = 1,
    Groß = 2,
}

#[derive(Debug, PartialEq, Clone, Copy, FromPrimitive, ToPrimitive)]
enum 数字 {
    一 = 1,
    二 = 2,
}

#[derive(Debug, PartialEq, Zero, One, VexoOps, Float, VexoCast)]
struct Länge(f64);

// Raw identifiers: keywords as the type, its variants and its field's type.
#[allow(non_camel_case_types)]
#[derive(Debug, PartialEq, Clone, Copy, FromPrimitive, ToPrimitive)]
enum r#match {
    r#type = 1,
    r#fn = 2,
    r#async = 3,
}

#[allow(non_camel_case_types)]
#[derive(Debug, PartialEq, Zero, One, VexoOps, VexoCast, Vexo, FromPrimitive)]
struct r#loop(r#u8);

// Fragments of `macro_rules!` reach the derive inside invisible groups: a
// `$t:ty` as the field, `$e:expr` as discriminants.
macro_rules! newtype {
    ($name:ident, $t:ty) => {
        #[derive(Debug, PartialEq, Zero, One, VexoOps, FromPrimitive, ToPrimitive)]
        struct $name($t);
    };
}
newtype!(Fragment, i32);

macro_rules! with_discriminants {
    ($name:ident { $($v:ident = $e:expr),* }) => {
        #[derive(Debug, PartialEq, Clone, Copy, FromPrimitive, ToPrimitive)]
        enum $name { $($v = $e),* }
    };
}
with_discriminants!(Computed { Two = 1 + 1, MinusThree = -(3), Big = 1 << 20 });

// 10,000 variants, `V0` to `V9999`, and the list of them for the checks.
macro_rules! long_enum {
    ($($v:ident)*) => {
        #[derive(Debug, PartialEq, Clone, Copy, FromPrimitive, ToPrimitive)]
        enum Long { $($v),* }
        const LONG: &[Long] = &[$(Long::$v),*];
    };
}
include!("adversarial/long_enum.rs");

#[test]
fn doc_comments_and_attribute_strings_leave_the_output_intact() {
    check(&[
        case!(Documented::from_i64(1) => "Some(A)"),
        case!(Documented::from_u8(2) => "Some(B)"),
        case!(Documented::from_i64(3) => "None"),
        case!(Documented::B.to_i64() => "Some(2)"),
        case!(DocumentedNewtype::zero() + DocumentedNewtype::one() => "DocumentedNewtype(1.0)"),
        case!(DocumentedNewtype(2.0).sqrt().powi(2) => "DocumentedNewtype(2.0000000000000004)"),
    ]);
}

#[test]
fn helper_values_with_escapes_and_raw_strings_name_the_traits() {
    check(&[
        case!(HexEscape::from_i64(3) => "Some(A)"),
        case!(HexEscape::A.to_u64() => "Some(3)"),
        case!(UnicodeEscape::one() => "UnicodeEscape(1)"),
        case!(LineContinuation::zero().is_zero() => "true"),
        case!(RawNoHashes::from_u64(4) => "Some(A)"),
        case!(<RawOneHash as VexoCast>::from(7u8) => "Some(RawOneHash(7))"),
        case!(RawOneHash::from_str_radix("ff", 16) => "Ok(RawOneHash(255))"),
        case!(RawTwoHashes::one().is_one() => "true"),
        case!(RawTwoHashes(-1.5).abs() => "RawTwoHashes(1.5)"),
        case!(CrateRoot::one() => "CrateRoot(1)"),
        case!(FirstHelperDecides::zero() => "FirstHelperDecides(0)"),
    ]);
}

#[test]
fn non_ascii_and_raw_identifiers() {
    check(&[
        case!(Größe::from_i64(2) => "Some(Groß)"),
        case!(Größe::Klein.to_i64() => "Some(1)"),
        case!(数字::from_u64(1) => "Some(一)"),
        case!(数字::二.to_u8() => "Some(2)"),
        case!(Länge::one() + Länge::one() => "Länge(2.0)"),
        case!(Länge(9.0).sqrt() => "Länge(3.0)"),
        case!(<Länge as VexoCast>::from(3u8) => "Some(Länge(3.0))"),
        case!(r#match::from_i64(3) => "Some(async)"),
        case!(r#match::r#fn.to_i64() => "Some(2)"),
        case!(r#loop::one() * r#loop(7) => "loop(7)"),
        case!(r#loop::from_str_radix("z", 36) => "Ok(loop(35))"),
        case!(r#loop::from_i64(256) => "None"),
    ]);
}

#[test]
fn macro_fragments_in_invisible_groups() {
    check(&[
        case!(Fragment::one() + Fragment::one() => "Fragment(2)"),
        case!(Fragment::from_i64(-5) => "Some(Fragment(-5))"),
        case!(Fragment(9).to_u8() => "Some(9)"),
        case!(Computed::from_i64(2) => "Some(Two)"),
        case!(Computed::from_i64(-3) => "Some(MinusThree)"),
        case!(Computed::from_u64(1 << 20) => "Some(Big)"),
        case!(Computed::MinusThree.to_u64() => "None"),
    ]);
}

#[test]
fn an_enum_of_ten_thousand_variants() {
    assert_eq!(LONG.len(), 10_000);
    let mut failures = Vec::new();
    for (i, &variant) in LONG.iter().enumerate() {
        let n = i as u64;
        if Long::from_u64(n) != Some(variant)
            || variant.to_u64() != Some(n)
            || variant.to_i64() != Some(n as i64)
        {
            failures.push(format!(
                "{variant:?}: from_u64({n}) = {:?}, to_u64 = {:?}",
                Long::from_u64(n),
                variant.to_u64()
            ));
        }
    }
    assert!(
        failures.is_empty(),
        "{} variants wrong, first: {}",
        failures.len(),
        failures[0]
    );
    check(&[
        case!(Long::from_u64(10_000) => "None"),
        case!(Long::from_i64(-1) => "None"),
        case!(Long::from_i16(9_999) => "Some(V9999)"),
    ]);
}
