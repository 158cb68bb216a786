// A user's crate, valid in every edition, that tests/editions.rs builds with
// the plug-in. `--cfg root_extern` declares the library at the root, as a
// 2015 crate does to name it; `--cfg unimported` adds calls of a derived
// method of each wrapped derive from outside the module, with no trait in
// scope.
#![deny(warnings)]

#[cfg(root_extern)]
extern crate vexo_traits;
#[macro_use]
extern crate vexo_derive;

pub mod types {
    /// A user item named like the library, beside the derives.
    #[allow(non_camel_case_types)]
    pub struct vexo_traits;

    #[derive(FromPrimitive, ToPrimitive)]
    pub enum Level {
        Low,
        High,
    }

    #[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo, Float)]
    pub struct Meters(pub f64);
}

/// A local module named like the core library, which `VexoOps` names.
#[allow(dead_code)]
mod core {}

pub fn add(a: types::Meters, b: types::Meters) -> types::Meters {
    a + b
}

#[cfg(unimported)]
pub fn unimported() {
    let _ = types::Level::from_i64(1);
    let _ = types::Level::Low.to_i64();
    let _ = types::Meters::zero();
    let _ = types::Meters::one();
    let _ = types::Meters::from_str_radix("1", 10);
    let _ = types::Meters(2.0).sqrt();
}
