//! The tiny user crate of the clean-build benchmark: one enum with the two
//! conversion derives and one newtype with every newtype derive.

#[derive(vexo_derive::FromPrimitive, vexo_derive::ToPrimitive, Clone, Copy)]
pub enum Level {
    Low = 1,
    Mid = 5,
    High = 10,
}

#[derive(
    vexo_derive::FromPrimitive,
    vexo_derive::ToPrimitive,
    vexo_derive::VexoOps,
    vexo_derive::VexoCast,
    vexo_derive::Zero,
    vexo_derive::One,
    vexo_derive::Vexo,
    vexo_derive::Float,
    Clone,
    Copy,
    PartialEq,
    PartialOrd,
    Debug,
)]
pub struct Meters(pub f64);
