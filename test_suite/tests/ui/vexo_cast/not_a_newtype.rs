use vexo_derive::VexoCast;

#[derive(VexoCast)]
union Bits {
    int: u32,
    float: f32,
}

#[derive(VexoCast)]
struct Unit;

#[derive(VexoCast)]
struct Named {
    value: f64,
}

fn main() {}
