use vexo_derive::FromPrimitive;

// The variant's name comes from the invocation, its fields from the macro:
// the caret is under the name, where the user wrote it.
macro_rules! with_field {
    ($variant:ident) => {
        #[derive(FromPrimitive)]
        enum Built {
            Unit,
            $variant(u8),
        }
    };
}

with_field!(Carrying);

fn main() {}
