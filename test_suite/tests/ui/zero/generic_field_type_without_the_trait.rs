use vexo_derive::Zero;
use vexo_traits::Zero;

/// A type of this crate without the trait, so that the compiler points at
/// its definition here rather than into the standard library's sources.
struct NoZero;

// The impl's bound on a field type that names no parameter, `NoZero: Zero`,
// can never hold: the compiler refuses it at the field's type.
#[derive(Zero)]
struct Label<const N: usize>(NoZero);

// A bound that names a parameter holds for some types and not for others:
// the impl exists, and a use at a type without the trait is refused there.
#[derive(Zero)]
struct Wrap<T>(T);

fn main() {
    let _ = Wrap::<NoZero>::zero();
}
