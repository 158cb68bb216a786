use vexo_derive::Zero;

#[derive(Zero)]
struct Empty();

#[derive(Zero)]
struct Braced {}

#[derive(Zero)]
struct TwoNamed {
    a: f64,
    b: f64,
}

#[derive(Zero)]
struct Named {
    value: f64,
}

fn main() {}
