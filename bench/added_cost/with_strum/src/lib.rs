//! The project with strum: the enum's conversion from its discriminant, its
//! names both ways and the iteration over its variants.

#[path = "../../project.rs"]
mod project;
pub use project::*;

#[derive(
    strum::FromRepr,
    strum::EnumString,
    strum::Display,
    strum::EnumIter,
    Clone,
    Copy,
)]
#[repr(i64)]
pub enum Level {
    Low = 1,
    Mid = 5,
    High = 10,
}
