//! Tells tests/engine_build.rs the target that the proc-macro's build script
//! sees: the host's, since a proc-macro is built for the host.

fn main() {
    let host = std::env::var("HOST").expect("cargo sets HOST");
    println!("cargo:rustc-env=VEXO_BUILD_TARGET={host}");
    println!("cargo:rerun-if-changed=build.rs");
}
