/// Traffic lights.
#[repr(u8)]
enum Light {
    /// Stop.
    Red = 1,
    Amber,
    #[allow(unused)]
    Green = 3,
}
