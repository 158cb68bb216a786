#[derive(Clone, Copy)]
#[repr(u128)]
enum Wide {
    A,
    B = u128::MAX,
}
