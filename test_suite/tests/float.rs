//! `#[derive(Float)]` built by the real compiler: every one of the trait's
//! methods on a newtype gives, bit for bit, what the field type's method
//! gives, NaN included.
//!
//! The crate-level lints turn any warning in the expanded code into an error,
//! so a wrapper or an impl that the compiler complains about fails the build.
#![deny(warnings, unused_qualifications, rust_2018_idioms)]

use std::fmt::Debug;
use std::num::FpCategory;

use vexo_derive::Float;
use vexo_traits::Float;

/// Every method of `Float` in the trait's order, written as its call: `x` is
/// the receiver and every other name an argument of type `Self`, except
/// `n: i32`. `$method!` is invoked once per method.
macro_rules! float_methods {
    ($method:ident) => {
        $method!(nan());
        $method!(infinity());
        $method!(neg_infinity());
        $method!(neg_zero());
        $method!(min_value());
        $method!(min_positive_value());
        $method!(max_value());
        $method!(is_nan(x));
        $method!(is_infinite(x));
        $method!(is_finite(x));
        $method!(is_normal(x));
        $method!(classify(x));
        $method!(floor(x));
        $method!(ceil(x));
        $method!(round(x));
        $method!(trunc(x));
        $method!(fract(x));
        $method!(abs(x));
        $method!(signum(x));
        $method!(is_sign_positive(x));
        $method!(is_sign_negative(x));
        $method!(mul_add(x, a, b));
        $method!(recip(x));
        $method!(powi(x, n: i32));
        $method!(powf(x, n));
        $method!(sqrt(x));
        $method!(exp(x));
        $method!(exp2(x));
        $method!(ln(x));
        $method!(log(x, base));
        $method!(log2(x));
        $method!(log10(x));
        $method!(max(x, other));
        $method!(min(x, other));
        $method!(abs_sub(x, other));
        $method!(cbrt(x));
        $method!(hypot(x, other));
        $method!(sin(x));
        $method!(cos(x));
        $method!(tan(x));
        $method!(asin(x));
        $method!(acos(x));
        $method!(atan(x));
        $method!(atan2(x, other));
        $method!(sin_cos(x));
        $method!(exp_m1(x));
        $method!(ln_1p(x));
        $method!(sinh(x));
        $method!(cosh(x));
        $method!(tanh(x));
        $method!(asinh(x));
        $method!(acosh(x));
        $method!(atanh(x));
        $method!(integer_decode(x));
        $method!(epsilon());
        $method!(to_degrees(x));
        $method!(to_radians(x));
    };
}

/// A result as it must compare: floats by their bits, newtypes by their
/// field, tuples by their parts.
trait Exact {
    fn exact(&self) -> String;
}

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

macro_rules! exact_by_debug {
    ($($t:ty),*) => {$(
        impl Exact for $t {
            fn exact(&self) -> String {
                format!("{self:?}")
            }
        }
    )*};
}

exact_by_debug!(bool, FpCategory, u64, i16, i8);

impl<A: Exact, B: Exact> Exact for (A, B) {
    fn exact(&self) -> String {
        format!("({}, {})", self.0.exact(), self.1.exact())
    }
}

impl<A: Exact, B: Exact, C: Exact> Exact for (A, B, C) {
    fn exact(&self) -> String {
        format!(
            "({}, {}, {})",
            self.0.exact(),
            self.1.exact(),
            self.2.exact()
        )
    }
}

macro_rules! exact_by_field {
    ($($t:ty),*) => {$(
        impl Exact for $t {
            fn exact(&self) -> String {
                self.0.exact()
            }
        }
    )*};
}

/// A newtype over `f64`.
#[derive(Clone, Copy, Debug, Float)]
struct Meters(f64);

/// A newtype over `f32`.
#[derive(Clone, Copy, Debug, Float)]
struct Grams(pub f32);

/// A newtype over a derived newtype.
#[derive(Clone, Copy, Debug, Float)]
struct Nested(Meters);

// The field type is written as a path on purpose.
#[allow(unused_qualifications)]
#[derive(Clone, Copy, Debug, Float)]
struct Qualified(core::primitive::f32);

/// The library reached under another name, as through a re-export.
mod renamed {
    use vexo_derive::Float;
    // Used only by the derived impl: if it ignored the helper attribute,
    // this import would be unused and the crate-level lints would fail.
    use vexo_traits as other;

    #[derive(Clone, Copy, Debug, Float)]
    #[vexo_traits = "other"]
    pub struct Ratio(pub f64);
}

use renamed::Ratio;

#[allow(non_camel_case_types)]
#[derive(Clone, Copy, Debug, Float)]
struct r#where(f32);

exact_by_field!(Meters, Grams, Nested, Qualified, Ratio, r#where);

// `classify` names the category type of the standard library.
const _: fn(Meters) -> ::std::num::FpCategory = <Meters as Float>::classify;
const _: fn(Grams) -> FpCategory = <Grams as Float>::classify;

const F64_INPUTS: &[f64] = &[
    0.0,
    -0.0,
    1.0,
    -1.0,
    -1.5,
    0.5,
    0.75,
    2.0,
    2.5,
    -2.5,
    3.7,
    100.0,
    710.0,
    1e-310,
    -1e-310,
    1e300,
    -1e300,
    f64::MAX,
    f64::MIN,
    f64::MIN_POSITIVE,
    f64::EPSILON,
    f64::INFINITY,
    f64::NEG_INFINITY,
    f64::NAN,
    -f64::NAN,
];

const F32_INPUTS: &[f32] = &[
    0.0,
    -0.0,
    1.0,
    -1.0,
    -1.5,
    0.5,
    0.75,
    2.0,
    2.5,
    -2.5,
    3.7,
    100.0,
    89.0,
    1e-40,
    -1e-40,
    1e30,
    -1e30,
    f32::MAX,
    f32::MIN,
    f32::MIN_POSITIVE,
    f32::EPSILON,
    f32::INFINITY,
    f32::NEG_INFINITY,
    f32::NAN,
    -f32::NAN,
];

const POWERS: &[i32] = &[i32::MIN, -1075, -3, -1, 0, 1, 2, 3, 31, 1024, i32::MAX];

/// Calls every method of `N` and of `I` on the same arguments: each
/// receiver from `inputs`, each pair or triple of them for the methods with
/// more `Self` arguments, and each of `POWERS` for `powi`. `wrap` makes the
/// newtype of an inner value. Returns the number of calls compared and a
/// line for each that differs.
fn compare_all<N, I>(name: &str, wrap: fn(I) -> N, inputs: &[I]) -> (usize, Vec<String>)
where
    N: Float + Exact,
    I: Float + Exact + Copy + Debug,
{
    let mut compared = 0;
    let mut failures = Vec::new();
    let mut record = |call: String, got: String, want: String| {
        compared += 1;
        if got != want {
            failures.push(format!("{name}::{call}: got {got}, want {want}"));
        }
    };

    macro_rules! method {
        ($m:ident()) => {
            record(
                format!("{}()", stringify!($m)),
                <N as Float>::$m().exact(),
                <I as Float>::$m().exact(),
            );
        };
        ($m:ident(x)) => {
            for &x in inputs {
                record(
                    format!("{}({x:?})", stringify!($m)),
                    <N as Float>::$m(wrap(x)).exact(),
                    <I as Float>::$m(x).exact(),
                );
            }
        };
        ($m:ident(x, n: i32)) => {
            for &x in inputs {
                for &n in POWERS {
                    record(
                        format!("{}({x:?}, {n})", stringify!($m)),
                        <N as Float>::$m(wrap(x), n).exact(),
                        <I as Float>::$m(x, n).exact(),
                    );
                }
            }
        };
        ($m:ident(x, $y:ident)) => {
            for &x in inputs {
                for &y in inputs {
                    record(
                        format!("{}({x:?}, {y:?})", stringify!($m)),
                        <N as Float>::$m(wrap(x), wrap(y)).exact(),
                        <I as Float>::$m(x, y).exact(),
                    );
                }
            }
        };
        ($m:ident(x, $a:ident, $b:ident)) => {
            for &x in inputs {
                for &a in inputs {
                    for &b in inputs {
                        record(
                            format!("{}({x:?}, {a:?}, {b:?})", stringify!($m)),
                            <N as Float>::$m(wrap(x), wrap(a), wrap(b)).exact(),
                            <I as Float>::$m(x, a, b).exact(),
                        );
                    }
                }
            }
        };
    }

    float_methods!(method);
    (compared, failures)
}

fn assert_all_equal((compared, failures): (usize, Vec<String>)) {
    assert!(compared > 0, "nothing was compared");
    assert!(
        failures.is_empty(),
        "{} of {compared} calls differ:\n{}",
        failures.len(),
        failures.join("\n")
    );
}

#[test]
fn a_newtype_over_f64_computes_as_f64() {
    assert_all_equal(compare_all("Meters", Meters, F64_INPUTS));
}

#[test]
fn a_newtype_over_f32_computes_as_f32() {
    assert_all_equal(compare_all("Grams", Grams, F32_INPUTS));
}

#[test]
fn a_newtype_over_a_newtype_computes_as_the_innermost_type() {
    assert_all_equal(compare_all("Nested", |x| Nested(Meters(x)), F64_INPUTS));
}

#[test]
fn the_field_type_may_be_a_path() {
    assert_all_equal(compare_all("Qualified", Qualified, F32_INPUTS));
}

#[test]
fn the_helper_attribute_names_the_library() {
    assert_all_equal(compare_all("Ratio", Ratio, F64_INPUTS));
}

#[test]
fn raw_identifiers_stay_raw() {
    assert_all_equal(compare_all("r#where", r#where, F32_INPUTS));
}

/// The results that are not `Self` come back as the field type gives them.
#[test]
fn unwrapped_results_are_the_field_results() {
    let categories: Vec<FpCategory> = [0.0, 1e-310, 1.0, f64::INFINITY, f64::NAN]
        .into_iter()
        .map(|x| Meters(x).classify())
        .collect();
    assert_eq!(
        categories,
        [
            FpCategory::Zero,
            FpCategory::Subnormal,
            FpCategory::Normal,
            FpCategory::Infinite,
            FpCategory::Nan
        ]
    );
    assert_eq!(Grams(1e-40).classify(), FpCategory::Subnormal);
    assert_eq!(Meters(-1.0).integer_decode(), (1 << 52, -52, -1));
    assert_eq!(Grams(0.5).integer_decode(), (1 << 23, -24, 1));
    assert!(Meters(-0.0).is_sign_negative());
    let (sin, cos) = Meters(0.0).sin_cos();
    assert_eq!(
        (sin.0.to_bits(), cos.0.to_bits()),
        (0.0f64.to_bits(), 1.0f64.to_bits())
    );
}
