use vexo_traits::{FromPrimitive, ToPrimitive};

#[derive(Debug, PartialEq, FromPrimitive, ToPrimitive)]
enum Level {
    Low = 1,
    High = 10,
}

fn main() {
    assert_eq!(Level::from_u8(10), Some(Level::High));
    assert_eq!(Level::Low.to_i32(), Some(1));
}
