use vexo_derive::Float;

#[derive(Float)]
enum Sign {
    Plus,
    Minus,
}

#[derive(Float)]
struct Pair(f32, f32);

#[derive(Float)]
struct TwoNamed {
    a: f32,
    b: f32,
}

#[derive(Float)]
struct Named {
    value: f32,
}

fn main() {}
