//! The project with num_enum: the enum's conversions from and to its
//! integer, as in bench/clean_build/peers_user.

#[path = "../../project.rs"]
mod project;
pub use project::*;

#[derive(num_enum::TryFromPrimitive, num_enum::IntoPrimitive, Clone, Copy)]
#[repr(i64)]
pub enum Level {
    Low = 1,
    Mid = 5,
    High = 10,
}
