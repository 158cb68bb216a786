//! The project before a derive crate is added.
