use vexo_derive::FromPrimitive;

#[derive(FromPrimitive)]
#[vexo_traits = ""]
struct Blank(u8);

#[derive(FromPrimitive)]
#[vexo_traits = "a b"]
struct Space(u8);

#[derive(FromPrimitive)]
#[vexo_traits = "r#x"]
struct RawPrefix(u8);

#[derive(FromPrimitive)]
#[vexo_traits = "a::b"]
struct Path(u8);

#[derive(FromPrimitive)]
#[vexo_traits = "tab\there"]
struct Tab(u8);

#[derive(FromPrimitive)]
#[vexo_traits = "say \"hi\""]
struct Quote(u8);

#[derive(FromPrimitive)]
#[vexo_traits = r#"raw"quote"#]
struct RawQuote(u8);

fn main() {}
