//! The project before any numeric derive crate is added.

#[path = "../../project.rs"]
mod project;
pub use project::*;
