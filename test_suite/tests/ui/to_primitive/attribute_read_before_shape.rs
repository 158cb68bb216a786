use vexo_derive::ToPrimitive;

// The helper attribute is read before the shape is looked at, so these
// report the attribute rather than the named field, the union or the
// variant with fields.
#[derive(ToPrimitive)]
#[vexo_traits = 1]
struct Named {
    value: f64,
}

#[derive(ToPrimitive)]
#[vexo_traits = "not valid"]
union Bits {
    int: u32,
    float: f32,
}

#[derive(ToPrimitive)]
#[vexo_traits = true]
enum Shape {
    Point,
    Circle(f64),
}

fn main() {}
