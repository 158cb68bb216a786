//! A user's crate as an editor shows it: every derive, and a call of each
//! derive's methods. scripts/check-ide expects rust-analyzer to report no
//! diagnostic here and to expand every derive as rustc does.

use vexo_derive::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};
use vexo_traits::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, Zero};

/// Every derive on one newtype.
#[derive(Debug, Clone, Copy, PartialEq, PartialOrd)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
struct W(f64);

/// An integer newtype.
#[derive(Debug, FromPrimitive, ToPrimitive, Zero, One)]
struct Wrap(u32);

/// A field-less enum, with explicit and implied discriminants.
#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]
enum E {
    NegOne = -1,
    Nil = 0,
    Five = 5,
    Six,
}

/// The library named by the helper attribute: the impls are not wrapped.
#[derive(Debug, Zero, One, VexoOps)]
#[vexo_traits = "vexo_traits"]
struct Named(i32);

fn main() {
    // Zero, One and the operators.
    let a: W = W::zero() + W::one();
    let b: W = (a * W(4.0) - a) / W(2.0) % W(1.0);
    let zero: bool = W::zero().is_zero() && Wrap::zero().is_zero() && Named::one().is_one();
    let named: Named = Named::one() + Named::zero();
    // Float.
    let root: W = W(9.0).sqrt();
    let nan: bool = W::nan().is_nan();
    let floor: W = b.floor().max(W::min_positive_value());
    // FromPrimitive and ToPrimitive, on newtypes and on the enum.
    let from: Option<Wrap> = Wrap::from_u8(3);
    let w: Option<W> = W::from_i64(-2);
    let to: Option<i32> = a.to_i32();
    let e: Option<E> = E::from_i64(5);
    let e_to: Option<u64> = E::Six.to_u64();
    let wrap_to: Option<u8> = Wrap(7).to_u8();
    // VexoCast and Vexo.
    let cast: Option<W> = <W as VexoCast>::from(7_u64);
    let parsed = W::from_str_radix("0.25", 10);
    println!("{a:?} {b:?} {zero} {named:?} {root:?} {nan} {floor:?} {from:?} {w:?} {to:?}");
    println!(
        "{e:?} {e_to:?} {wrap_to:?} {cast:?} {parsed:?} {:?}",
        E::NegOne
    );
}

// Read by rust-analyzer alone, which sets `cfg(rust_analyzer)`: each line is a
// type mismatch whose message it can only write through a derived impl, one
// derive a line. scripts/check-ide expects exactly these diagnostics, each
// with the message after `expect:`, and knows from them that the impls were
// read (without the derives' expansions it reports nothing at all).
#[cfg(rust_analyzer)]
mod canaries {
    use super::{Float, FromPrimitive, One, ToPrimitive, Vexo, VexoCast, Zero, E, W};

    // `<W as VexoCast>::from(..)` has its type even without an impl; this
    // names `W` only when `W: VexoCast` holds.
    trait Cast {
        type Output;
    }
    impl<T: VexoCast> Cast for T {
        type Output = T;
    }

    fn canaries(w: W, e: E) {
        let _: () = W::from_u8(1); // expect: expected (), found Option<W>
        let _: () = e.to_u64(); // expect: expected (), found Option<u64>
        let _: () = w + w; // expect: expected (), found W
        let _: <W as Cast>::Output = (); // expect: expected W, found ()
        let _: () = W::zero(); // expect: expected (), found W
        let _: () = W::one(); // expect: expected (), found W
        let _: () = W::from_str_radix("1", 10).unwrap(); // expect: expected (), found W
        let _: () = w.sqrt(); // expect: expected (), found W
    }
}
