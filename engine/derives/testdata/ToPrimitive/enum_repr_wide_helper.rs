#[repr(usize)]
#[vexo_traits = "other"]
enum Index {
    First,
}
