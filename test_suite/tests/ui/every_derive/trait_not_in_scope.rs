// Derived methods called from another module without their traits in scope:
// the compiler's fix-it imports the trait from `vexo_traits`, a line that
// compiles, for the enum form, a newtype, and a newtype whose impl names the
// library through the helper attribute. (tests/editions.rs applies the
// fix-its of every derive, in every edition.)
mod types {
    use vexo_traits as numeric;

    #[derive(vexo_derive::FromPrimitive)]
    pub enum Level {
        Low,
    }

    #[derive(vexo_derive::Vexo)]
    pub struct Count(pub u32);

    #[derive(vexo_derive::Vexo)]
    #[vexo_traits = "numeric"]
    pub struct Score(pub u32);
}

fn main() {
    let _ = types::Level::from_i64(0);
    let _ = types::Count::from_str_radix("1", 10);
    let _ = types::Score::from_str_radix("1", 10);
}
