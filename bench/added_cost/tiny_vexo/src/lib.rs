//! bench/clean_build's tiny user crate, with the derive crates taken as a
//! registry user gets them.

#[path = "../../../clean_build/vexo_user/src/lib.rs"]
mod tiny;
pub use tiny::*;
