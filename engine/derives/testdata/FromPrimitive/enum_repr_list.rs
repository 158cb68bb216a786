#[repr(C, i128)]
enum Big {
    Low = -1,
    r#Huge = 1 << 100,
}
