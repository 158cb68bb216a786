use vexo_derive::FromPrimitive;

#[derive(FromPrimitive)]
enum Tuple {
    A,
    B(u8),
}

#[derive(FromPrimitive)]
enum Struct {
    A { x: u8 },
}

#[derive(FromPrimitive)]
enum EmptyTuple {
    A(),
}

#[derive(FromPrimitive)]
enum EmptyBraces {
    A {},
}

// The first variant with fields is reported, and only that one.
#[derive(FromPrimitive)]
enum FirstOfTwo {
    Unit,
    Second(u8),
    Third { x: u8 },
}

#[allow(non_camel_case_types)]
#[derive(FromPrimitive)]
enum r#enum {
    r#struct(u8),
}

fn main() {}
