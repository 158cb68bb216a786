// Under a `repr` wider than `i64`, a value outside `i64` does not compile:
// `to_i64` would give its low 64 bits.
use vexo_derive::ToPrimitive;

#[derive(ToPrimitive)]
#[repr(u64)]
enum Top {
    Max = u64::MAX,
}

#[derive(ToPrimitive)]
#[repr(i128)]
enum Big {
    Huge = 1 << 100,
    Min = i128::MIN,
}

// With the library named by the helper attribute the checks stand beside
// the impl, not inside the wrapping constant.
use vexo_traits as numeric;

#[derive(ToPrimitive)]
#[repr(u64)]
#[vexo_traits = "numeric"]
enum Named {
    Above = i64::MAX as u64 + 1,
}

// A `repr` from a `macro_rules!` fragment arrives in an invisible group.
macro_rules! with_attribute {
    ($attribute:meta) => {
        #[derive(ToPrimitive)]
        #[$attribute]
        enum FromMacro {
            Max = u64::MAX,
        }
    };
}
with_attribute!(repr(u64));

fn main() {}
