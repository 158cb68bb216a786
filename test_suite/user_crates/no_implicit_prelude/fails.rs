//! Each derive whose code names the prelude's `Option` or `Result`, under
//! `#![no_implicit_prelude]` with no import of them; tests/user_crates.rs
//! builds one feature at a time and expects the compiler to miss the name.
#![no_implicit_prelude]

#[cfg(feature = "from_primitive")]
#[derive(::vexo_traits::FromPrimitive)]
pub enum Level {
    Low = 1,
}

#[cfg(feature = "to_primitive")]
#[derive(::vexo_traits::ToPrimitive)]
pub struct Meters(pub f64);

#[cfg(feature = "vexo_cast")]
#[derive(::vexo_traits::VexoCast)]
pub struct Grams(pub f64);

#[cfg(feature = "vexo")]
#[derive(::vexo_traits::Vexo)]
pub struct Seconds(pub f64);
