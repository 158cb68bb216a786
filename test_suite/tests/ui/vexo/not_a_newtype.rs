use vexo_derive::Vexo;

#[derive(Vexo)]
struct Pair(u8, u8);

#[derive(Vexo)]
struct Unit;

#[derive(Vexo)]
enum Digits {
    Zero,
    One,
}

#[derive(Vexo)]
struct Named {
    value: u8,
}

fn main() {}
