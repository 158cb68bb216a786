use vexo_derive::FromPrimitive;

// The helper attribute is read before the shape is looked at, so these
// report the attribute rather than the named field or the union.
#[derive(FromPrimitive)]
#[vexo_traits = 1]
struct Named {
    value: f64,
}

#[derive(FromPrimitive)]
#[vexo_traits = "not valid"]
union Bits {
    int: u32,
    float: f32,
}

fn main() {}
