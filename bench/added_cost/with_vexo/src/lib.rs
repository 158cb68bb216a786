//! The project with vexo_derive: the enum's conversions and every newtype
//! derive, as in bench/clean_build/vexo_user.

#[path = "../../project.rs"]
mod project;
pub use project::*;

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
