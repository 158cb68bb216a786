//! Definitions that `macro_rules!` builds from fragments, compiled by the real
//! compiler. It hands a derive every `$x:ty`, `$x:expr`, `$x:path`,
//! `$x:lifetime`, `$x:vis` and `$x:meta` fragment inside an invisible group
//! (an empty `$x:vis` as an empty one, a `$x:meta` inside the attribute's
//! brackets) and `$x:ident` as a plain identifier; each derive has to read
//! through the groups in every place where the grammar lets a fragment stand,
//! and its impls have to work.
//!
//! The crate-level lints turn any warning in the expanded code into an error,
//! so a wrapper or an impl that the compiler complains about fails the build.
#![deny(warnings, unused_qualifications, rust_2018_idioms)]

use vexo_derive::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};
use vexo_traits::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, Zero};

/// A float newtype with all eight derives, every piece of it a fragment: the
/// attributes (helper attribute included), the type's and the field's
/// visibility, the name, a const parameter's name, type and default, the
/// field type, and where-clauses with a path bound, a lifetime in a `for<>`
/// binder and an array length.
macro_rules! float_newtype {
    (
        attrs: [$(#[$m:meta])*],
        vis: $v:vis,
        name: $name:ident,
        param: $n:ident: $nt:ty = $default:expr,
        field: ($fv:vis $t:ty),
        bound: $p:path,
        lifetime: $l:lifetime,
        length: $len:expr $(,)?
    ) => {
        #[derive(Clone, Copy, Debug, PartialEq, PartialOrd)]
        #[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
        // After the derives: a helper attribute may not come before them.
        $(#[$m])*
        $v struct $name<const $n: $nt = { $default }>($fv $t)
        where
            $t: $p,
            for<$l> &$l $t: ::core::ops::Add<$t, Output = $t>,
            [$t; $len]: $p;
    };
}

/// The same with the field type given as a path, passed on as a type: a
/// fragment inside a fragment.
macro_rules! float_newtype_of_path {
    ($name:ident, $field:path) => {
        float_newtype! {
            attrs: [#[doc = "A newtype whose field type came in as a path."]],
            vis: pub,
            name: $name,
            param: N: usize = 0,
            field: (pub $field),
            bound: ::core::marker::Copy,
            lifetime: 'x,
            length: N,
        }
    };
}

/// An integer newtype: every derive but `Float`, with an empty visibility for
/// the type and for the field.
macro_rules! int_newtype {
    (attrs: [$(#[$m:meta])*], vis: $v:vis, name: $name:ident, field: ($fv:vis $t:ty), length: $len:expr $(,)?) => {
        $(#[$m])*
        #[derive(Clone, Copy, Debug, PartialEq)]
        #[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo)]
        $v struct $name($fv $t)
        where
            [$t; $len]: Sized;
    };
}

/// A unit-only enum for the two derives that take one: attributes of the
/// type and of each variant, the visibility, the names, and discriminants
/// that are expressions, one of them naming a type and an array length.
macro_rules! level {
    (
        attrs: [$(#[$m:meta])*],
        vis: $v:vis,
        name: $name:ident,
        variants: [$($(#[$vm:meta])* $variant:ident = $disc:expr),* $(,)?] $(,)?
    ) => {
        $(#[$m])*
        #[derive(Clone, Copy, Debug, PartialEq, FromPrimitive, ToPrimitive)]
        $v enum $name {
            $($(#[$vm])* $variant = $disc),*
        }
    };
}

/// A whole definition as one `$x:item` fragment, the derives outside it; the
/// compiler hands this one over as plain tokens, attributes first.
macro_rules! derive_on_item {
    ($item:item) => {
        #[derive(Clone, Copy, Debug, PartialEq, VexoOps, Zero, One)]
        $item
    };
}

const OFFSET: i32 = 7;

float_newtype! {
    attrs: [#[doc = "Metres."] #[allow(clippy::derive_partial_eq_without_eq)]],
    vis: pub,
    name: Meters,
    param: N: usize = 2 + 1,
    field: (pub f64),
    bound: ::core::marker::Copy,
    lifetime: 'a,
    length: 2 * 2,
}

float_newtype_of_path!(Grams, ::core::primitive::f64);

int_newtype! {
    attrs: [#[doc = "A count."]],
    vis: , // empty: an empty invisible group
    name: Count,
    field: (i64),
    length: 4,
}

level! {
    attrs: [#[repr(i32)] #[doc = "Levels."]],
    vis: pub(crate),
    name: Level,
    variants: [
        #[doc = "Below zero."] Low = -1,
        Mid = 1 << 2,
        High = { 100 + OFFSET },
        #[allow(clippy::cast_possible_truncation)] Sized = ::core::mem::size_of::<[u16; 5]>() as i32,
        Typed = ::core::mem::size_of::<Count>() as i32 * 2,
    ],
}

derive_on_item! {
    struct Whole(u32);
}

/// The helper attribute as a `$x:meta` fragment: the library reached under
/// another name.
mod renamed {
    use vexo_derive::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};
    // Used only by the derived impls: if they ignored the helper attribute,
    // this import would be unused and the crate-level lints would fail.
    use vexo_traits as other;

    float_newtype! {
        attrs: [#[vexo_traits = "other"] #[doc = "A ratio."]],
        vis: pub(crate),
        name: Ratio,
        param: M: u8 = 1,
        field: (pub(crate) f32),
        bound: PartialOrd,
        lifetime: 'b,
        length: 1 + 2,
    }
}

use renamed::Ratio;

#[test]
fn every_derive_works_on_newtypes_built_from_fragments() {
    // The impls are generic over the defaulted const parameter, as any
    // impl is: a type written in a type position takes the default, one
    // written in an expression would have to infer it.
    fn m(x: f64) -> Meters {
        Meters(x)
    }
    fn g(x: f64) -> Grams {
        Grams(x)
    }
    fn r(x: f32) -> Ratio {
        Ratio(x)
    }
    // FromPrimitive, ToPrimitive, VexoCast
    assert_eq!(<Meters>::from_i64(-3), Some(m(-3.0)));
    assert_eq!(<Grams>::from_u8(200), Some(g(200.0)));
    assert_eq!(<Ratio>::from_f64(0.5), Some(r(0.5)));
    assert_eq!(m(-3.0).to_i32(), Some(-3));
    assert_eq!(m(2.75).to_i32(), 2.75_f64.to_i32());
    assert_eq!(r(-1.5).to_u8(), None);
    assert_eq!(<Grams as VexoCast>::from(7_u64), Some(g(7.0)));
    // VexoOps
    assert_eq!(m(1.5) + m(2.0) * m(3.0), m(7.5));
    assert_eq!(g(7.0) % g(4.0) - g(1.0) / g(4.0), g(2.75));
    assert_eq!(r(1.0) / r(4.0), r(0.25));
    // Zero, One
    assert!(<Meters>::zero().is_zero() && <Meters>::one() == m(1.0));
    assert!(<Ratio>::one().is_one() && <Grams>::zero() == g(0.0));
    // Vexo
    assert_eq!(<Meters>::from_str_radix("0.25", 10), Ok(m(0.25)));
    assert_eq!(<Ratio>::from_str_radix("-8", 10), Ok(r(-8.0)));
    // Float
    assert_eq!(m(9.0).sqrt(), m(3.0));
    assert_eq!(g(-2.5).abs().floor(), g(2.0));
    assert_eq!(<Ratio>::nan().is_nan(), f32::NAN.is_nan());
    assert_eq!(r(2.0).powi(3), r(8.0));
}

#[test]
fn the_integer_newtype_and_the_whole_item_fragment_work() {
    assert_eq!(Count::from_str_radix("-7f", 16), Ok(Count(-127)));
    assert_eq!((Count(9) - Count::one()) / Count(3), Count(2));
    assert_eq!(Count(-1).to_u64(), None);
    assert_eq!(Count::from_u64(u64::MAX), None);
    assert_eq!(<Count as VexoCast>::from(Level::High), Some(Count(107)));
    assert!(Count::zero().is_zero());
    assert_eq!(Whole(4) * Whole(5) + Whole::one(), Whole(21));
    assert!(Whole::zero().is_zero());
}

#[test]
fn the_enum_built_from_fragments_converts_both_ways() {
    let levels = [
        (Level::Low, -1),
        (Level::Mid, 4),
        (Level::High, 107),
        (Level::Sized, 10),
        (Level::Typed, 16),
    ];
    for (level, value) in levels {
        assert_eq!(level.to_i64(), Some(value), "{level:?}");
        assert_eq!(Level::from_i64(value), Some(level), "{level:?}");
    }
    assert_eq!(Level::from_i64(0), None);
    assert_eq!(Level::Low.to_u64(), None);
    assert_eq!(Level::from_u64(u64::MAX), None);
}
