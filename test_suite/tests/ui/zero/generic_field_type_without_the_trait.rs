use vexo_derive::Zero;
use vexo_traits::Zero;

// The impl's bound on a field type that names no parameter, `String: Zero`,
// can never hold: the compiler refuses it at the field's type.
#[derive(Zero)]
struct Label<const N: usize>(String);

// A bound that names a parameter holds for some types and not for others:
// the impl exists, and a use at a type without the trait is refused there.
#[derive(Zero)]
struct Wrap<T>(T);

fn main() {
    let _ = Wrap::<String>::zero();
}
