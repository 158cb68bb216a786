//! Generic newtypes and a const-generic enum derived in a `#![no_std]` crate
//! of the 2015 edition.
//! `Float` is left out: its `classify` names `::std::num::FpCategory`.
#![no_std]
#![deny(warnings)]

#[macro_use]
extern crate vexo_derive;
extern crate vexo_traits;

/// A type parameter with a bound and a default.
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo)]
pub struct Wrap<T: Copy = f64>(pub T);

/// A const parameter and a where-clause.
#[derive(Clone, Copy, Debug, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo)]
pub struct Fixed<T, const N: usize>(pub T)
where
    T: Copy;

/// A unit-only enum with a const parameter.
#[derive(Clone, Copy, Debug, PartialEq, FromPrimitive, ToPrimitive)]
pub enum Level<const N: usize> {
    Low = -1,
    High = 1,
}
