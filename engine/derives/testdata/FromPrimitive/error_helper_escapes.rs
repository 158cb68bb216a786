#[vexo_traits = "tab\there \"q\" \\ \u{301}x \u{200b}"]
struct Meters(f64);
