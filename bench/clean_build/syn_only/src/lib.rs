//! A user of a derive whose only dependency is syn.

#[derive(syn_only_derive::Parsed, Clone, Copy)]
pub enum Level {
    Low = 1,
    Mid = 5,
    High = 10,
}

#[derive(syn_only_derive::Parsed, Clone, Copy, PartialEq, PartialOrd, Debug)]
pub struct Meters(pub f64);
