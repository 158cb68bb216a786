#[repr(u64)]
enum Flag<const N: usize> {
    Fault = 1 << 63,
}
