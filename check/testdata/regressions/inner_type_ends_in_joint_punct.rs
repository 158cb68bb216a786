#[vexo_traits = "nums"]
pub struct Ratio(
    std::num::Wrapping<
        u32,
    >,
);
