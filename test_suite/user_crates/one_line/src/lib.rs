#![doc = include_str!("../../../../README.md")]
#[doc = include_str!(concat!(env!("OUT_DIR"), "/front_page.md"))]
pub mod front_page {}

// The README as this crate's documentation, and vexo_derive's front page as
// a module's: `cargo test --doc` runs every example of both with vexo_traits
// as the only dependency, in its one-line form. With the attributes at the
// top, rustdoc names each example of the README by its line in README.md,
// and each of the front page by its line in vexo_derive's src/lib.rs plus
// one.
