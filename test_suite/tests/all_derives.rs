//! Every derive at once: all eight on one newtype and on a generic one, each
//! wrapped impl in a constant of its own, and generic code over the traits
//! running the same on the newtype as on its field type.
//!
//! The crate-level lints turn any warning in the expanded code into an error,
//! so a wrapper or an impl that the compiler complains about fails the build.
#![deny(warnings, unused_qualifications, rust_2018_idioms)]

use core::ops::{Add, Div, Mul, Rem, Sub};

use vexo_derive::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};
use vexo_traits::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, Zero};

/// Every derive of the crate on one type.
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct Meters(f64);

/// Every derive on a generic newtype: each impl holds wherever its field type
/// has the trait, so `Wrap<f64>` has all eight.
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct Wrap<T>(T);

/// Every derive but `Float`, which an integer field does not support.
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo)]
struct Count(i64);

/// The two derives that also take a unit-only enum.
#[derive(Clone, Copy, Debug, PartialEq, FromPrimitive, ToPrimitive)]
enum Level {
    Low = -1,
    Mid = 5,
    High = 300,
}

/// The library reached under another name, as through a re-export.
mod renamed {
    use vexo_derive::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};
    // Used only by the derived impls: if they ignored the helper attribute,
    // this import would be unused and the crate-level lints would fail.
    use vexo_traits as other;

    // `VexoOps` registers no helper attribute; the others do, so the
    // compiler accepts it, and `VexoOps` leaves it alone.
    #[derive(Clone, Copy, Debug, PartialEq)]
    #[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
    #[vexo_traits = "other"]
    pub struct Ratio(pub f32);
}

use renamed::Ratio;

/// Every trait that a newtype over a float can derive, as one bound.
trait Real:
    Copy
    + FromPrimitive
    + ToPrimitive
    + VexoCast
    + Zero
    + One
    + Vexo
    + Float
    + Add<Output = Self>
    + Sub<Output = Self>
    + Mul<Output = Self>
    + Div<Output = Self>
    + Rem<Output = Self>
{
}

impl<T> Real for T where
    T: Copy
        + FromPrimitive
        + ToPrimitive
        + VexoCast
        + Zero
        + One
        + Vexo
        + Float
        + Add<Output = T>
        + Sub<Output = T>
        + Mul<Output = T>
        + Div<Output = T>
        + Rem<Output = T>
{
}

/// A computation that touches every trait: parse the terms, sum them from
/// zero, scale by a converted count, take a root, and report the result as
/// integer, as float, and whether it is finite (`x * 0` is zero only then).
/// `None` or an error wherever a step fails.
fn evaluate<T: Real>(terms: &[&str], scale: u8) -> Result<(Option<i64>, Option<f64>, bool), String>
where
    T::FromStrRadixErr: std::fmt::Debug,
{
    let mut sum = T::zero();
    for term in terms {
        sum = sum + T::from_str_radix(term, 10).map_err(|e| format!("{term}: {e:?}"))?;
    }
    let scale = <T as VexoCast>::from(scale).ok_or("scale")?;
    let half = T::one() / (T::one() + T::one());
    let value = (sum * scale)
        .sqrt()
        .mul_add(half, T::from_i64(-1).ok_or("-1")?)
        % T::from_u8(100).ok_or("100")?;
    Ok((
        value.round().to_i64(),
        value.to_f64(),
        (value * T::zero()).is_zero(),
    ))
}

#[test]
fn generic_code_runs_the_same_on_every_newtype_and_its_field() {
    let inputs: [(&[&str], u8); 7] = [
        (&["1", "2", "3"], 6),
        (&["2.5", "-0.5"], 200),
        (&["1e300", "1e300"], 255),
        (&["1e308", "1e308"], 2),
        (&["-4"], 1),
        (&[], 3),
        (&["1", "x"], 1),
    ];
    let mut failures = Vec::new();
    for (terms, scale) in inputs {
        let want = format!("{:?}", evaluate::<f64>(terms, scale));
        let got = format!("{:?}", evaluate::<Meters>(terms, scale));
        if got != want {
            failures.push(format!("Meters {terms:?} {scale}: got {got}, want {want}"));
        }
        let got = format!("{:?}", evaluate::<Wrap<f64>>(terms, scale));
        if got != want {
            failures.push(format!(
                "Wrap<f64> {terms:?} {scale}: got {got}, want {want}"
            ));
        }
        let want = format!("{:?}", evaluate::<f32>(terms, scale));
        let got = format!("{:?}", evaluate::<Ratio>(terms, scale));
        if got != want {
            failures.push(format!("Ratio {terms:?} {scale}: got {got}, want {want}"));
        }
        let got = format!("{:?}", evaluate::<Wrap<f32>>(terms, scale));
        if got != want {
            failures.push(format!(
                "Wrap<f32> {terms:?} {scale}: got {got}, want {want}"
            ));
        }
    }
    assert!(
        failures.is_empty(),
        "results differ:\n{}",
        failures.join("\n")
    );
}

#[test]
fn the_integer_newtype_has_every_derive_but_float() {
    let parsed = Count::from_str_radix("-7f", 16).unwrap();
    assert_eq!(parsed, Count(-127));
    assert_eq!(
        ((parsed + Count::one()) * Count(2) / Count(3) % Count(50)).0,
        (-126 * 2 / 3) % 50
    );
    assert_eq!(parsed.to_u64(), None);
    assert_eq!(parsed.to_i8(), Some(-127));
    assert_eq!(Count::from_u64(u64::MAX), None);
    assert_eq!(<Count as VexoCast>::from(Level::High), Some(Count(300)));
    assert!(Count::zero().is_zero());
    assert!(Count(1).is_one());
    // 8^21 is 2^63, one above `i64::MAX`.
    let too_big = "1000000000000000000000";
    assert_eq!(
        Count::from_str_radix(too_big, 8),
        Err(i64::from_str_radix(too_big, 8).unwrap_err())
    );
}

#[test]
fn the_enum_converts_both_ways() {
    for level in [Level::Low, Level::Mid, Level::High] {
        assert_eq!(level.to_i64().and_then(Level::from_i64), Some(level));
    }
    for level in [Level::Mid, Level::High] {
        assert_eq!(level.to_u64().and_then(Level::from_u64), Some(level));
    }
    assert_eq!(Level::Low.to_u64(), None);
    assert_eq!(Level::High.to_u8(), None);
    assert_eq!(Level::from_f64(5.0), Some(Level::Mid));
    assert_eq!(<Meters as VexoCast>::from(Level::Low), Some(Meters(-1.0)));
}
