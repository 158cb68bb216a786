//! The same tiny crate with syn-based derives from crates.io: the arithmetic
//! operators of the newtype and the enum's conversions.

#[derive(num_enum::TryFromPrimitive, num_enum::IntoPrimitive, Clone, Copy)]
#[repr(i64)]
pub enum Level {
    Low = 1,
    Mid = 5,
    High = 10,
}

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
