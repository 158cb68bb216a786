//! Tells tests/engine_build.rs the target that the proc-macro's build script
//! sees: the host's, since a proc-macro is built for the host. Writes the
//! enums of 300 and of 100,000 variants that tests/conversion_names.rs
//! builds, the larger too large to keep in the repository.

use std::fmt::Write as _;

fn main() {
    let host = std::env::var("HOST").expect("cargo sets HOST");
    println!("cargo:rustc-env=VEXO_BUILD_TARGET={host}");
    println!("cargo:rerun-if-changed=build.rs");

    let out = std::path::PathBuf::from(std::env::var("OUT_DIR").expect("cargo sets OUT_DIR"));
    // Written out, not made by a macro: a derive on a type from
    // `macro_rules!` resolves its names in the macro's context, where the
    // constants of the module beside it do not reach.

    // Past the 256 at which `from_i64` turns into nested functions, with
    // distinct values out of order, `Vi` being (i * 389) % 1009 - 504, and
    // the table of every variant with its value.
    let value = |i: i64| (i * 389) % 1009 - 504;
    let mut mid = String::from(
        "#[derive(Debug, Clone, Copy, PartialEq, FromPrimitive, ToPrimitive)]\npub enum Mid {",
    );
    for i in 0..300 {
        write!(mid, " V{i} = {},", value(i)).expect("writing to a string");
    }
    mid.push_str(" }\n\npub const ALL: &[(Mid, i64)] = &[");
    for i in 0..300 {
        write!(mid, " (Mid::V{i}, {}),", value(i)).expect("writing to a string");
    }
    mid.push_str(" ];\n");
    std::fs::write(out.join("enum_of_300.rs"), mid).expect("writing the enum of 300 variants");

    let mut huge = String::from("#[derive(PartialEq, FromPrimitive)]\npub enum Huge {");
    for i in 0..100_000 {
        write!(huge, " V{i},").expect("writing to a string");
    }
    huge.push_str(" }\n");
    std::fs::write(out.join("enum_of_100000.rs"), huge)
        .expect("writing the enum of 100,000 variants");
}
