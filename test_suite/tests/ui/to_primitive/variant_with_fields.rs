use vexo_derive::ToPrimitive;

#[derive(ToPrimitive)]
enum Tuple {
    A,
    B(u8),
}

#[derive(ToPrimitive)]
enum Struct {
    A { x: u8 },
}

#[derive(ToPrimitive)]
enum EmptyTuple {
    A(),
}

#[derive(ToPrimitive)]
enum EmptyBraces {
    A {},
}

// The first variant with fields is reported, and only that one.
#[derive(ToPrimitive)]
enum FirstOfTwo {
    Unit,
    Second(u8),
    Third { x: u8 },
}

#[allow(non_camel_case_types)]
#[derive(ToPrimitive)]
enum r#enum {
    r#struct(u8),
}

fn main() {}
