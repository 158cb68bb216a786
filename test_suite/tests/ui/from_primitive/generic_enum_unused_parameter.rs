// A unit-only enum with a type or lifetime parameter, which the compiler
// refuses: its error is the only one, nothing comes from the derived impls.
#[derive(vexo_derive::FromPrimitive, vexo_derive::ToPrimitive)]
enum Typed<T> {
    A,
}

#[derive(vexo_derive::FromPrimitive, vexo_derive::ToPrimitive)]
enum Borrowed<'a> {
    A,
}

fn main() {}
