/// Values may reach past `i64`: each variant gets a range check.
#[repr(u64)]
enum Wide {
    Zero,
    Max = u64::MAX,
}
