use vexo_derive::One;

// One variant with one field is still an enum, not a newtype.
#[derive(One)]
enum Wrapper {
    A(i32),
}

#[derive(One)]
struct Triple(i32, i32, i32);

fn main() {}
