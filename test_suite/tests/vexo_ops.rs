//! `#[derive(VexoOps)]` built by the real compiler: a newtype gets `+`, `-`,
//! `*`, `/` and `%` with itself on both sides, each the field type's own
//! operator applied to the two fields.
//!
//! The crate-level lints turn any warning in the expanded code into an error,
//! so an impl that the compiler complains about fails the build.
#![deny(warnings, unused_qualifications, rust_2018_idioms)]

use std::num::Wrapping;

use vexo_derive::{ToPrimitive, VexoOps};

/// A value as it must compare: floats by their bits, so that `-0.0` and
/// `0.0` differ and a NaN equals only the NaN of the same bits.
trait Exact {
    fn exact(&self) -> String;
}

macro_rules! exact_by_debug {
    ($($t:ty),*) => {$(
        impl Exact for $t {
            fn exact(&self) -> String {
                format!("{self:?}")
            }
        }
    )*};
}

exact_by_debug!(i8, i32, i64, u8, u32, u128, Wrapping<u8>, Wrapping<i32>);

impl Exact for f64 {
    fn exact(&self) -> String {
        format!("{self:?} ({:#018x})", self.to_bits())
    }
}

impl Exact for f32 {
    fn exact(&self) -> String {
        format!("{self:?} ({:#010x})", self.to_bits())
    }
}

#[derive(VexoOps)]
struct Count(i32);

#[derive(VexoOps)]
struct Tiny(i8);

#[derive(VexoOps)]
struct Byte(pub u8);

#[derive(VexoOps)]
struct Big(u128);

#[derive(VexoOps)]
struct Ticks(#[doc = "a field with an attribute"] u32);

/// A newtype over a float.
#[derive(VexoOps)]
struct Meters(f64);

#[derive(VexoOps)]
struct Grams(f32);

#[derive(VexoOps)]
struct Wrapped(Wrapping<i32>);

/// Field types written as paths. `Wrapping` is not imported here, so its
/// path is needed.
mod paths {
    use vexo_derive::VexoOps;

    #[derive(VexoOps)]
    pub struct Cyclic(pub core::num::Wrapping<u8>);
}

use paths::Cyclic;

/// A path that the lint calls unnecessary, written on purpose. The five impls
/// stand beside the type, outside any allow on the type itself, so the allow
/// has to cover the module.
mod qualified {
    #![allow(unused_qualifications)]
    use vexo_derive::VexoOps;

    #[derive(VexoOps)]
    pub struct Qualified(pub core::primitive::i64);
}

use qualified::Qualified;

/// Applies each of the five operators to every pair, on the newtype and on
/// the field type, and reports every pair whose results differ.
macro_rules! assert_same_ops {
    ($newtype:ident($inner:ty): [$(($a:expr, $b:expr)),* $(,)?]) => {{
        let mut failures = Vec::new();
        let mut count = 0;
        $({
            let (a, b): ($inner, $inner) = ($a, $b);
            for (op, got, want) in [
                ("+", ($newtype(a) + $newtype(b)).0, a + b),
                ("-", ($newtype(a) - $newtype(b)).0, a - b),
                ("*", ($newtype(a) * $newtype(b)).0, a * b),
                ("/", ($newtype(a) / $newtype(b)).0, a / b),
                ("%", ($newtype(a) % $newtype(b)).0, a % b),
            ] {
                count += 1;
                if got.exact() != want.exact() {
                    failures.push(format!(
                        "{}({:?}) {op} {}({:?}): got {}, want {}",
                        stringify!($newtype), a, stringify!($newtype), b, got.exact(), want.exact(),
                    ));
                }
            }
        })*
        assert!(failures.is_empty(), "{} of {} operations differ:\n{}", failures.len(), count, failures.join("\n"));
    }};
}

// The integer pairs stay clear of overflow and of a zero divisor, which
// panic. The signed tables hold pairs in both orders, so that operands
// swapped by the derive show up in `-`, `/` and `%`, and negative operands
// for the sign rules of `/` and `%`; the unsigned ones meet the edges of
// their range (65_537 * 65_535 is `u32::MAX`).
#[test]
fn integer_newtypes_compute_as_their_field() {
    assert_same_ops!(Count(i32): [
        (7, 3), (3, 7), (-7, 3), (7, -3), (-7, -3), (0, 5), (1, 1),
        (46_340, 46_340), (-46_340, 46_340), (i32::MIN + 1, -1), (i32::MAX - 1, 1),
    ]);
    assert_same_ops!(Tiny(i8): [(12, 10), (10, 12), (-127, 1), (-11, 11), (-5, 2), (11, -4)]);
    assert_same_ops!(Byte(u8): [(17, 15), (254, 1), (100, 2), (13, 13)]);
    assert_same_ops!(Big(u128): [
        ((1 << 127) + 5, 1), ((1 << 127) - 1, 2), (u64::MAX as u128, u64::MAX as u128), (1 << 100, 7),
    ]);
    assert_same_ops!(Ticks(u32): [(1_000_000, 7), (65_537, 65_535)]);
    assert_same_ops!(Qualified(i64): [(i64::MAX / 2, 2), (-9, 4), (4, -9), (i64::MIN + 1, 1)]);
}

/// The wrapping types overflow where the plain ones would panic.
#[test]
fn wrapping_newtypes_wrap_as_their_field() {
    assert_same_ops!(Cyclic(Wrapping<u8>): [
        (Wrapping(200), Wrapping(100)), (Wrapping(100), Wrapping(200)), (Wrapping(16), Wrapping(17)),
        (Wrapping(255), Wrapping(255)), (Wrapping(0), Wrapping(1)), (Wrapping(9), Wrapping(4)),
    ]);
    assert_same_ops!(Wrapped(Wrapping<i32>): [
        (Wrapping(i32::MAX), Wrapping(1)), (Wrapping(i32::MIN), Wrapping(-1)), (Wrapping(-7), Wrapping(3)),
        (Wrapping(65_536), Wrapping(65_536)), (Wrapping(3), Wrapping(-7)),
    ]);
}

#[test]
fn float_newtypes_compute_as_their_field() {
    assert_same_ops!(Meters(f64): [
        (7.5, 2.0), (2.0, 7.5), (-7.5, 2.0), (7.5, -2.0), (0.1, 0.2), (1.0, 3.0), (5.0, 0.0),
        (0.0, -0.0), (-0.0, 0.0), (-0.0, -0.0), (0.0, 0.0), (1e308, 10.0), (1e-310, 1e10),
        (f64::INFINITY, 2.0), (2.0, f64::INFINITY), (f64::INFINITY, f64::NEG_INFINITY),
        (f64::NAN, 1.0), (1.0, f64::NAN), (-f64::NAN, 0.0),
    ]);
    assert_same_ops!(Grams(f32): [
        (7.5, 2.0), (2.0, 7.5), (-1.0, 0.0), (0.0, -0.0), (f32::MAX, 2.0), (1e-40, 3.0),
        (f32::NEG_INFINITY, f32::INFINITY), (f32::NAN, 2.0),
    ]);
}

#[derive(Clone, Copy, VexoOps)]
struct Square(i64);

/// The operators make a newtype usable where generic code asks for them,
/// with the newtype as the result of every one.
#[test]
fn the_operators_serve_generic_code() {
    use core::ops::{Add, Div, Mul, Rem, Sub};

    fn poly<T>(x: T, y: T, z: T, w: T, v: T) -> T
    where
        T: Add<Output = T>
            + Sub<Output = T>
            + Mul<Output = T>
            + Div<Output = T>
            + Rem<Output = T>
            + Copy,
    {
        (x * y - z) / w % v + v
    }

    assert_eq!(
        poly(Square(9), Square(7), Square(5), Square(2), Square(10)).0,
        poly(9i64, 7, 5, 2, 10)
    );
    assert_eq!(
        poly(Square(-9), Square(7), Square(5), Square(-3), Square(4)).0,
        poly(-9i64, 7, 5, -3, 4)
    );
}

/// `VexoOps` registers no helper attribute, but another derive on the same
/// type may; the attribute then changes nothing in the operators.
mod beside_a_helper_attribute {
    use super::{ToPrimitive, VexoOps};
    // Used by the `ToPrimitive` impl alone.
    use vexo_traits as other;

    #[derive(VexoOps, ToPrimitive)]
    #[vexo_traits = "other"]
    pub struct Score(pub i16);
}

#[test]
fn a_helper_attribute_for_another_derive_is_ignored() {
    use beside_a_helper_attribute::Score;
    use vexo_traits::ToPrimitive;

    assert_eq!((Score(40) + Score(2)).0, 42);
    assert_eq!((Score(40) % Score(-7)).0, 40 % -7);
    assert_eq!(Score(-3).to_i64(), Some(-3));
}

#[allow(non_camel_case_types)]
#[derive(VexoOps)]
struct r#loop(i32);

#[test]
fn raw_identifiers_stay_raw() {
    assert_eq!((r#loop(-17) % r#loop(5)).0, -2);
    assert_eq!((r#loop(-17) / r#loop(5)).0, -3);
    assert_eq!((r#loop(6) - r#loop(10)).0, -4);
}
