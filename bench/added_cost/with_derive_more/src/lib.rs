//! The project with derive_more: the newtype's arithmetic operators, as in
//! bench/clean_build/peers_user.

#[path = "../../project.rs"]
mod project;
pub use project::*;

#[derive(
    derive_more::Add,
    derive_more::Sub,
    derive_more::Mul,
    derive_more::Div,
    derive_more::Rem,
    Clone,
    Copy,
    PartialEq,
    PartialOrd,
    Debug,
)]
pub struct Meters(pub f64);
