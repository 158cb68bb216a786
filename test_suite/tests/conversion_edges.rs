//! The enum forms of FromPrimitive and ToPrimitive at the edges of every
//! integer type, under every `repr` an enum can have, through all fourteen
//! conversions each way, built by the real compiler. The variants of each
//! enum are the edge values its `repr` holds; what each conversion must give
//! is computed by the language, from each variant's value (`as i128` or
//! `as u128`, whichever its `repr` holds exactly) with `TryFrom` and `as`.
#![deny(warnings, unused_qualifications, rust_2018_idioms)]

use std::fmt::Debug;

use vexo_traits::{FromPrimitive, ToPrimitive};

/// An integer of any primitive type, held exactly.
#[derive(Clone, Copy, Debug)]
enum Num {
    Signed(i128),
    Unsigned(u128),
}

impl Num {
    fn same(self, other: Num) -> bool {
        match (self, other) {
            (Num::Signed(a), Num::Signed(b)) => a == b,
            (Num::Unsigned(a), Num::Unsigned(b)) => a == b,
            (Num::Signed(s), Num::Unsigned(u)) | (Num::Unsigned(u), Num::Signed(s)) => {
                u128::try_from(s) == Ok(u)
            }
        }
    }

    fn to<T: TryFrom<i128> + TryFrom<u128>>(self) -> Option<T> {
        match self {
            Num::Signed(n) => T::try_from(n).ok(),
            Num::Unsigned(n) => T::try_from(n).ok(),
        }
    }

    /// The nearest float, `None` where that is infinite.
    fn to_f64(self) -> Option<f64> {
        let f = match self {
            Num::Signed(n) => n as f64,
            Num::Unsigned(n) => n as f64,
        };
        f.is_finite().then_some(f)
    }

    fn to_f32(self) -> Option<f32> {
        let f = match self {
            Num::Signed(n) => n as f32,
            Num::Unsigned(n) => n as f32,
        };
        f.is_finite().then_some(f)
    }

    /// The integer a float is, when it is finite, integral and within `i128`
    /// or `u128`.
    fn of_float(f: f64) -> Option<Num> {
        // -2^127 and 2^128, exactly: `u128::MAX` rounds up to 2^128.
        let (low, high) = (i128::MIN as f64, u128::MAX as f64);
        if !f.is_finite() || f.fract() != 0.0 || f < low || f >= high {
            return None;
        }
        Some(if f < 0.0 {
            Num::Signed(f as i128)
        } else {
            Num::Unsigned(f as u128)
        })
    }
}

/// The edges every conversion is asked about, and with them each type's own
/// `MIN` and `MAX`.
fn probes() -> Vec<Num> {
    let mut probes = vec![
        Num::Signed(i64::MIN.into()),
        Num::Signed(-1),
        Num::Signed(0),
        Num::Signed(i64::MAX.into()),
        Num::Unsigned(u128::from(i64::MAX as u64 + 1)),
        Num::Unsigned(u64::MAX.into()),
        Num::Signed(i128::MIN),
        Num::Unsigned(u128::MAX),
    ];
    macro_rules! min_max {
        ($($t:ident => $kind:ident),*) => {
            $(probes.push(Num::$kind(<$t>::MIN.try_into().unwrap()));
              probes.push(Num::$kind(<$t>::MAX.try_into().unwrap()));)*
        };
    }
    min_max!(i8 => Signed, i16 => Signed, i32 => Signed, isize => Signed, i128 => Signed,
             u8 => Unsigned, u16 => Unsigned, u32 => Unsigned, usize => Unsigned);
    probes
}

/// Every conversion of every variant, and of every probe, against what the
/// language makes of the values. Returns one line per difference.
fn differences<E>(variants: &[(E, Num)]) -> Vec<String>
where
    E: Copy + Debug + PartialEq + FromPrimitive + ToPrimitive,
{
    let mut out = Vec::new();
    let mut compare = |what: String, got: String, want: String| {
        if got != want {
            out.push(format!("{what}: got {got}, want {want}"));
        }
    };
    let variant_of = |n: Num| variants.iter().find(|(_, v)| v.same(n)).map(|&(e, _)| e);

    for &(variant, value) in variants {
        macro_rules! to_integers {
            ($($t:ident $m:ident),*) => {$(
                compare(format!("{variant:?}.{}()", stringify!($m)),
                        format!("{:?}", variant.$m()), format!("{:?}", value.to::<$t>()));
            )*};
        }
        to_integers!(i64 to_i64, u64 to_u64, isize to_isize, i8 to_i8, i16 to_i16, i32 to_i32,
                     i128 to_i128, usize to_usize, u8 to_u8, u16 to_u16, u32 to_u32, u128 to_u128);
        compare(
            format!("{variant:?}.to_f32()"),
            format!("{:?}", variant.to_f32()),
            format!("{:?}", value.to_f32()),
        );
        compare(
            format!("{variant:?}.to_f64()"),
            format!("{:?}", variant.to_f64()),
            format!("{:?}", value.to_f64()),
        );
    }

    let mut probes = probes();
    probes.extend(variants.iter().map(|&(_, v)| v));
    for probe in probes {
        macro_rules! from_integers {
            ($($t:ident $m:ident),*) => {$(
                if let Some(n) = probe.to::<$t>() {
                    compare(format!("{}({n})", stringify!($m)),
                            format!("{:?}", E::$m(n)), format!("{:?}", variant_of(probe)));
                }
            )*};
        }
        from_integers!(i64 from_i64, u64 from_u64, isize from_isize, i8 from_i8, i16 from_i16,
                       i32 from_i32, i128 from_i128, usize from_usize, u8 from_u8, u16 from_u16,
                       u32 from_u32, u128 from_u128);
        // A float converts when it is exactly some variant's value.
        if let Some(f) = probe.to_f64() {
            let want = Num::of_float(f).and_then(variant_of);
            compare(
                format!("from_f64({f:?})"),
                format!("{:?}", E::from_f64(f)),
                format!("{want:?}"),
            );
        }
        if let Some(f) = probe.to_f32() {
            let want = Num::of_float(f.into()).and_then(variant_of);
            compare(
                format!("from_f32({f:?})"),
                format!("{:?}", E::from_f32(f)),
                format!("{want:?}"),
            );
        }
    }
    for f in [0.5, -0.0, f64::NAN, f64::INFINITY, f64::NEG_INFINITY] {
        let want = Num::of_float(f).and_then(variant_of);
        compare(
            format!("from_f64({f:?})"),
            format!("{:?}", E::from_f64(f)),
            format!("{want:?}"),
        );
    }
    out
}

// Clippy's pedantic lints see the emitted code through this module, with
// every warning an error.
#[deny(clippy::pedantic)]
mod enums {
    use vexo_derive::{FromPrimitive, ToPrimitive};

    /// One enum of the given variants, under an optional `repr`, and the
    /// list of its variants with each one's value as `$kind` holds it.
    macro_rules! edge_enum {
        ($name:ident $(#[$repr:meta])? as $kind:ident { $($v:ident = $e:expr),* $(,)? }) => {
            // The edges of `isize` and `usize` are those of 64 bits here.
            #[allow(clippy::enum_clike_unportable_variant)]
            #[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
            $(#[$repr])?
            pub enum $name { $($v = $e),* }

            impl $name {
                pub fn all() -> Vec<(Self, super::Num)> {
                    vec![$((Self::$v, edge_enum!(@value $kind, Self::$v))),*]
                }
            }
        };
        (@value Signed, $v:expr) => { super::Num::Signed($v as i128) };
        (@value Unsigned, $v:expr) => { super::Num::Unsigned($v as u128) };
    }

    edge_enum!(Default as Signed { Min = isize::MIN, MinusOne = -1, Zero = 0, Max = isize::MAX });
    edge_enum!(I8 #[repr(i8)] as Signed { Min = i8::MIN, MinusOne = -1, Zero = 0, Max = i8::MAX });
    edge_enum!(I16 #[repr(i16)] as Signed { Min = i16::MIN, MinusOne = -1, Zero = 0, Max = i16::MAX });
    edge_enum!(I32 #[repr(i32)] as Signed { Min = i32::MIN, MinusOne = -1, Zero = 0, Max = i32::MAX });
    edge_enum!(I64 #[repr(i64)] as Signed { Min = i64::MIN, MinusOne = -1, Zero = 0, Max = i64::MAX });
    edge_enum!(Isize #[repr(isize)] as Signed { Min = isize::MIN, MinusOne = -1, Zero = 0, Max = isize::MAX });
    edge_enum!(U8 #[repr(u8)] as Unsigned { Zero = 0, Max = u8::MAX });
    edge_enum!(U16 #[repr(u16)] as Unsigned { Zero = 0, Max = u16::MAX });
    edge_enum!(U32 #[repr(u32)] as Unsigned { Zero = 0, Max = u32::MAX });
    edge_enum!(U64 #[repr(u64)] as Unsigned {
        Zero = 0,
        I64Max = i64::MAX as u64,
        AboveI64 = i64::MAX as u64 + 1,
        Max = u64::MAX,
    });
    edge_enum!(Usize #[repr(align(8), usize)] as Unsigned {
        Zero = 0,
        IsizeMax = isize::MAX as usize,
        AboveIsize = isize::MAX as usize + 1,
        Max = usize::MAX,
    });
    edge_enum!(I128 #[repr(i128)] as Signed {
        Min = i128::MIN,
        BelowI64 = i64::MIN as i128 - 1,
        I64Min = i64::MIN as i128,
        MinusOne = -1,
        Zero = 0,
        I64Max = i64::MAX as i128,
        AboveI64 = i64::MAX as i128 + 1,
        U64Max = u64::MAX as i128,
        AboveU64 = u64::MAX as i128 + 1,
        Max = i128::MAX,
    });
    edge_enum!(U128 #[repr(u128)] as Unsigned {
        Zero = 0,
        I64Max = i64::MAX as u128,
        AboveI64 = i64::MAX as u128 + 1,
        U64Max = u64::MAX as u128,
        AboveU64 = u64::MAX as u128 + 1,
        I128Max = i128::MAX as u128,
        Max = u128::MAX,
    });
    edge_enum!(Empty as Signed {});

    /// The values of a `repr(u64)` flag register, past `i64::MAX`.
    #[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
    #[repr(u64)]
    pub enum Flags {
        High = 0x8000_0000_0000_0000,
        Max = u64::MAX,
    }

    /// Negative variants, under the default `repr`.
    #[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
    pub enum Signed {
        NegOne = -1,
        Zero = 0,
    }
}

#[test]
fn every_conversion_of_every_repr_at_the_edges() {
    use enums::*;
    let mut failures = Vec::new();
    macro_rules! each {
        ($($e:ident),*) => {$(
            failures.extend(differences(&$e::all()).into_iter().map(|d| format!("{}: {d}", stringify!($e))));
        )*};
    }
    each!(Default, I8, I16, I32, I64, Isize, U8, U16, U32, U64, Usize, I128, U128, Empty);
    assert!(
        failures.is_empty(),
        "{} differences:\n{}",
        failures.len(),
        failures.join("\n")
    );
}

#[test]
fn a_flag_register_above_i64() {
    use enums::Flags;
    assert_eq!(Flags::Max.to_u64(), Some(u64::MAX));
    assert_eq!(Flags::Max.to_i64(), None);
    assert_eq!(Flags::from_u64(u64::MAX), Some(Flags::Max));
    assert_eq!(Flags::High.to_u64(), Some(1 << 63));
    assert_eq!(Flags::from_i64(-1), None);
    assert_eq!(Flags::High.to_i128(), Some(1 << 63));
}

#[test]
fn no_negative_value_reaches_an_unsigned_type() {
    use enums::Signed;
    assert_eq!(Signed::NegOne.to_u64(), None);
    assert_eq!(Signed::NegOne.to_usize(), None);
    assert_eq!(Signed::NegOne.to_u128(), None);
    assert_eq!(Signed::from_u64(u64::MAX), None);
    assert_eq!(Signed::from_usize(usize::MAX), None);
    assert_eq!(Signed::from_u128(u64::MAX.into()), None);
    assert_eq!(Signed::NegOne.to_i64(), Some(-1));
    assert_eq!(Signed::from_i8(-1), Some(Signed::NegOne));
}
