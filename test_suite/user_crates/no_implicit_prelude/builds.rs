//! The derives under `#![no_implicit_prelude]`, built in every edition:
//! `VexoOps`, `Zero`, `One` and `Float` as they are, and the four whose code
//! names the prelude's `Option`, `Some`, `None` or `Result` once the module
//! imports those names.
#![no_implicit_prelude]
#![deny(warnings)]

// The derives' paths start at `vexo_traits` in the 2015 edition; `core` is
// for the imports below (a 2015-edition crate with `std` has no other).
extern crate core;
extern crate vexo_traits;

#[derive(
    ::vexo_traits::VexoOps,
    ::vexo_traits::Zero,
    ::vexo_traits::One,
    ::vexo_traits::Float
)]
pub struct Meters(pub f64);

#[derive(
    ::vexo_traits::VexoOps,
    ::vexo_traits::Zero,
    ::vexo_traits::One,
    ::vexo_traits::Float
)]
pub struct Wrap<T>(pub T);

pub mod with_the_prelude_names {
    // `crate::core`, which every edition reads alike: rustfmt, formatting
    // this file as the 2015 crate's, would write `::core` as `core`, which
    // the later editions cannot find under `no_implicit_prelude`.
    use crate::core::option::Option::{self, None, Some};
    use crate::core::result::Result;

    #[derive(
        ::vexo_traits::FromPrimitive,
        ::vexo_traits::ToPrimitive,
        ::vexo_traits::VexoCast,
        ::vexo_traits::Vexo
    )]
    pub struct Meters(pub f64);

    #[derive(::vexo_traits::FromPrimitive, ::vexo_traits::ToPrimitive)]
    pub enum Level {
        Low = 1,
        High = 10,
    }
}
