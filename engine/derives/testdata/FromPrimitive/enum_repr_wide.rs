/// Values may reach past `i64`: the chain is in `u64`, and `from_i64` goes
/// through it.
#[repr(u64)]
enum Wide {
    Zero,
    Max = u64::MAX,
}
