use vexo_derive::One;

// The shape is checked before the helper attribute is read, so these report
// the shape rather than the attribute.
#[derive(One)]
#[vexo_traits = 1]
enum Unit {
    A,
}

#[derive(One)]
#[vexo_traits = ""]
union Bits {
    int: u32,
    float: f32,
}

#[derive(One)]
#[vexo_traits = true]
struct Named {
    value: f64,
}

fn main() {}
