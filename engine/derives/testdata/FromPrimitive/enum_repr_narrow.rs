/// Not wide enough to need a wider carrier: `i64` and `align` in `repr`, a
/// wide type named outside it.
#[doc = "repr(u64)"]
#[repr(align(8))]
#[repr(i64)]
#[allow(u128)]
enum Narrow {
    A = i64::MIN,
}
