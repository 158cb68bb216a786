use vexo_derive::VexoCast;

// A newtype passes the shape check, and then its helper attribute is read.
#[derive(VexoCast)]
#[vexo_traits = 1]
struct Integer(u8);

#[derive(VexoCast)]
#[vexo_traits = "a b"]
struct Space(u8);

fn main() {}
