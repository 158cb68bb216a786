//! The floor: a user of a derive with no dependency at all.

#[derive(noop_derive::Noop, Clone, Copy)]
pub enum Level {
    Low = 1,
    Mid = 5,
    High = 10,
}

#[derive(noop_derive::Noop, Clone, Copy, PartialEq, PartialOrd, Debug)]
pub struct Meters(pub f64);
