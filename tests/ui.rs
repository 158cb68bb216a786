//! Derives that must fail, each case with the exact diagnostics a user sees.
//! Regenerate the expected output with `TRYBUILD=overwrite cargo test --test ui`
//! and read every changed `.stderr` before keeping it.

#[test]
fn from_primitive() {
    let cases = trybuild::TestCases::new();
    cases.compile_fail("tests/ui/from_primitive/*.rs");
}
