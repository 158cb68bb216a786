//! Tells tests/engine_build.rs the target that the proc-macro's build script
//! sees: the host's, since a proc-macro is built for the host. Writes the
//! enum of 100,000 variants that tests/conversion_names.rs builds, too large
//! to keep in the repository.

use std::fmt::Write as _;

fn main() {
    let host = std::env::var("HOST").expect("cargo sets HOST");
    println!("cargo:rustc-env=VEXO_BUILD_TARGET={host}");
    println!("cargo:rerun-if-changed=build.rs");

    let out = std::env::var("OUT_DIR").expect("cargo sets OUT_DIR");
    // Written out, not made by a macro: a derive on a type from
    // `macro_rules!` resolves its names in the macro's context, where the
    // constants of the module beside it do not reach.
    let mut variants = String::from("#[derive(PartialEq, FromPrimitive)]\npub enum Huge {");
    for i in 0..100_000 {
        write!(variants, " V{i},").expect("writing to a string");
    }
    variants.push_str(" }\n");
    std::fs::write(
        std::path::Path::new(&out).join("enum_of_100000.rs"),
        variants,
    )
    .expect("writing the enum of 100,000 variants");
}
