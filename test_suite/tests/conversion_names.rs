//! No name that a user's crate has in scope changes what the conversion
//! derives do, built by the real compiler past the 256 variants at which
//! FromPrimitive's tests move into nested functions: a constant named like a
//! binding would turn it into a pattern (a constant `found` once made every
//! variant after the first 256 unreachable), an inherent method named like a
//! trait method would be called in its place, a constant named like a
//! nested function would be called instead, and a crate-local
//! `compile_error!` or `assert!` would swallow what the derives emit.
#![deny(warnings, unused_qualifications, rust_2018_idioms)]

use vexo_derive::{FromPrimitive, ToPrimitive};
use vexo_traits::{FromPrimitive, ToPrimitive};

/// Inherent methods of the trait methods' names, which give nothing.
macro_rules! shadowing_methods {
    ($name:ident) => {
        #[allow(dead_code, clippy::wrong_self_convention)]
        impl $name {
            fn from_i64(_: i64) -> Option<Self> {
                None
            }
            fn from_u64(_: u64) -> Option<Self> {
                None
            }
            fn to_i64(&self) -> Option<i64> {
                None
            }
            fn to_u64(&self) -> Option<u64> {
                None
            }
        }
    };
}

mod three_hundred {
    use super::*;

    // Seen by the derives in this module only, not by the tests' own
    // assertions below.
    #[allow(unused_macros)]
    macro_rules! compile_error {
        ($($t:tt)*) => {};
    }
    #[allow(unused_macros)]
    macro_rules! assert {
        ($($t:tt)*) => {};
    }

    // `pub enum Mid { V0 = -504, ..., V299 = -228 }` and `ALL`, each variant
    // with its value.
    include!(concat!(env!("OUT_DIR"), "/enum_of_300.rs"));

    #[allow(non_upper_case_globals, dead_code)]
    pub const found: Mid = Mid::V7;
    #[allow(non_upper_case_globals, dead_code)]
    pub const from_i64_1: Mid = Mid::V0;
    shadowing_methods!(Mid);
}

mod hundred_thousand {
    use super::*;

    // Seen by the derives in this module only, not by the tests' own
    // assertions below.
    #[allow(unused_macros)]
    macro_rules! compile_error {
        ($($t:tt)*) => {};
    }
    #[allow(unused_macros)]
    macro_rules! assert {
        ($($t:tt)*) => {};
    }

    // `pub enum Huge { V0, V1, ..., V99999 }`, deriving only FromPrimitive,
    // the derive with nested functions, and PartialEq, which a constant needs
    // to be a pattern: the compiler takes minutes and gigabytes over a match
    // of every variant at this length (ToPrimitive's, Debug's, or a table's).
    include!(concat!(env!("OUT_DIR"), "/enum_of_100000.rs"));

    #[allow(non_upper_case_globals, dead_code)]
    pub const found: Huge = Huge::V7;
    #[allow(non_upper_case_globals, dead_code)]
    pub const from_i64_1: Huge = Huge::V0;
    shadowing_methods!(Huge);
}

/// Invokes `$mac` with its arguments and then, for each integer type, the
/// type and the names of its two methods.
macro_rules! for_each_integer {
    ($mac:ident!($($args:tt)*)) => {
        $mac!($($args)*; i64 from_i64 to_i64, u64 from_u64 to_u64, isize from_isize to_isize,
            i8 from_i8 to_i8, i16 from_i16 to_i16, i32 from_i32 to_i32, i128 from_i128 to_i128,
            usize from_usize to_usize, u8 from_u8 to_u8, u16 from_u16 to_u16, u32 from_u32 to_u32,
            u128 from_u128 to_u128)
    };
}

/// Every integer conversion of `$variant`, whose value is `$value`, both
/// ways, against what `TryFrom` makes of the value.
macro_rules! check_integers {
    ($failures:ident, $ty:ty, $variant:expr, $value:expr; $($t:ident $from_m:ident $to_m:ident),*) => {$(
        let want = <$t>::try_from($value).ok();
        let from = want.and_then(<$ty as FromPrimitive>::$from_m);
        if want.is_some() && from != Some($variant) {
            $failures.push(format!("{:?}::{}: {from:?}", $variant, stringify!($from_m)));
        }
        let to = <$ty as ToPrimitive>::$to_m(&$variant);
        if to != want {
            $failures.push(format!("{:?}.{}(): {to:?}", $variant, stringify!($to_m)));
        }
    )*};
}

#[test]
fn three_hundred_variants_convert_exactly_beside_every_shadowing_name() {
    use three_hundred::{Mid, ALL};
    assert_eq!(ALL.len(), 300);
    let mut failures = Vec::new();
    for &(variant, value) in ALL {
        for_each_integer!(check_integers!(failures, Mid, variant, value));
        if <Mid as FromPrimitive>::from_f64(value as f64) != Some(variant) {
            failures.push(format!("{variant:?}::from_f64"));
        }
        if <Mid as ToPrimitive>::to_f32(&variant) != Some(value as f32) {
            failures.push(format!("{variant:?}.to_f32()"));
        }
    }
    for absent in [-505, 505, i64::MIN, i64::MAX] {
        if let Some(found) = <Mid as FromPrimitive>::from_i64(absent) {
            failures.push(format!("from_i64({absent}): {found:?}"));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}

#[test]
fn a_hundred_thousand_variants_convert_exactly_beside_every_shadowing_name() {
    use hundred_thousand::Huge;
    // `Vi` is `i`: each conversion must give the variant whose value it was
    // asked for. A lookup walks the chain in debug code, so the values are
    // the first nested functions whole, then every 997th, then the last one.
    macro_rules! value_of {
        ($call:expr) => {
            $call.map(|v: Huge| v as i64)
        };
    }
    let mut failures = Vec::new();
    let values = (0..1_000_i64)
        .chain((1_000..100_000).step_by(997))
        .chain(99_700..100_000);
    for value in values {
        let small = i32::try_from(value).unwrap();
        let got = [
            value_of!(<Huge as FromPrimitive>::from_i64(value)),
            value_of!(<Huge as FromPrimitive>::from_u64(value.unsigned_abs())),
            value_of!(<Huge as FromPrimitive>::from_i32(small)),
            value_of!(<Huge as FromPrimitive>::from_u128(
                value.unsigned_abs().into()
            )),
            value_of!(<Huge as FromPrimitive>::from_f64(f64::from(small))),
        ];
        if got.iter().any(|&g| g != Some(value)) {
            failures.push(format!("V{value}: {got:?}"));
        }
    }
    for absent in [-1, 100_000, i64::MAX, i64::MIN] {
        if let Some(found) = value_of!(<Huge as FromPrimitive>::from_i64(absent)) {
            failures.push(format!("from_i64({absent}): V{found}"));
        }
    }
    assert!(
        failures.is_empty(),
        "{} failures, the first: {}",
        failures.len(),
        failures[..failures.len().min(20)].join("\n")
    );
}
