use vexo_derive::ToPrimitive;

#[derive(ToPrimitive)]
struct Named {
    value: f64,
}

fn main() {}
