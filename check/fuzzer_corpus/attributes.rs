/// Outer doc with "quotes" and \ backslash
/** block doc */
#[vexo_traits = "nt"]
#[cfg_attr(all(), vexo_traits = "other", path::to(attr = 1, [x], {y}))]
#[doc = r##"raw # doc"##]
#[a::b::<c>::d = 5]
pub union Attributes<T: Copy> {
    #[field] pub a: T,
    b: core::mem::ManuallyDrop<[T; 2]>,
}
