// Under a `repr` wider than `i64`, a value outside `i64` does not compile:
// the conversions go through `as i64`, which would cut it short. Values
// that fit (`Fits`, `MinFits`) raise nothing.
use vexo_derive::FromPrimitive;

#[derive(FromPrimitive)]
#[repr(u64)]
enum Top {
    Fits = i64::MAX as u64,
    Max = u64::MAX,
}

// Just above `i64::MAX`, with `repr` as a list.
#[derive(FromPrimitive)]
#[repr(u64, align(16))]
enum JustAbove {
    Above = i64::MAX as u64 + 1,
}

// Every variant outside `i64` is reported, in declaration order.
#[derive(FromPrimitive)]
#[repr(i128)]
enum Big {
    Zero = 0,
    Huge = 1 << 100,
    Min = i128::MIN,
    MinFits = i64::MIN as i128,
}

// `u128::MAX as i128` is -1, which would fit: the check is in `u128`.
#[derive(FromPrimitive)]
#[repr(align(16))]
#[repr(u128)]
enum Unsigned {
    Max = u128::MAX,
}

// On a 64-bit target `usize` reaches past `i64` too.
#[derive(FromPrimitive)]
#[repr(usize)]
enum Size {
    Max = usize::MAX,
}

fn main() {}
