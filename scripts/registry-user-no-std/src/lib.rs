//! Every derive but `Float` (whose `classify` names `::std`), in a crate
//! without the standard library.

#![no_std]

use vexo_traits::{FromPrimitive, One, ToPrimitive, Vexo, VexoCast, VexoOps, Zero};

#[derive(Debug, Clone, Copy, PartialEq)]
#[derive(FromPrimitive, ToPrimitive, VexoOps, VexoCast, Zero, One, Vexo)]
pub struct Ticks(u32);

#[derive(Debug, PartialEq, FromPrimitive, ToPrimitive)]
pub enum Mode {
    Idle,
    Run = 4,
    Halt,
}

/// The mode a register value selects, or `None`.
pub fn mode(register: u8) -> Option<Mode> {
    Mode::from_u8(register)
}

/// Ticks parsed from hexadecimal digits, one added.
pub fn next_tick(hex: &str) -> Option<Ticks> {
    Ticks::from_str_radix(hex, 16)
        .ok()
        .map(|t| t + Ticks::one())
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn derives_work_without_std() {
        assert_eq!(mode(5), Some(Mode::Halt));
        assert_eq!(mode(1), None);
        assert_eq!(Mode::Run.to_u64(), Some(4));
        assert_eq!(next_tick("ff"), Some(Ticks(256)));
        assert_eq!(Ticks::from_i64(-1), None);
        assert_eq!(<Ticks as VexoCast>::from(2.0_f64), Some(Ticks(2)));
        assert!(Ticks::zero().is_zero());
        assert_eq!(Ticks(7) % Ticks(4), Ticks(3));
    }
}
