use vexo_derive::FromPrimitive;

#[derive(FromPrimitive)]
struct Named {
    value: f64,
}

fn main() {}
