//! Derives that must fail, each case with the exact diagnostics a user sees.
//! Regenerate the expected output with `TRYBUILD=overwrite cargo test --test ui`
//! and read every changed `.stderr` before keeping it.

#[test]
fn derive_failures() {
    let cases = trybuild::TestCases::new();
    cases.compile_fail("tests/ui/from_primitive/*.rs");
    cases.compile_fail("tests/ui/to_primitive/*.rs");
    cases.compile_fail("tests/ui/vexo_ops/*.rs");
    cases.compile_fail("tests/ui/vexo_cast/*.rs");
    cases.compile_fail("tests/ui/zero/*.rs");
    cases.compile_fail("tests/ui/one/*.rs");
    cases.compile_fail("tests/ui/vexo/*.rs");
    cases.compile_fail("tests/ui/float/*.rs");
    cases.compile_fail("tests/ui/every_derive/*.rs");
}
