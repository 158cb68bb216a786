// Compiles the C side of the crate into a static archive, as every -sys
// crate built with cc does.
fn main() {
    println!("cargo:rerun-if-changed=src/checksum.c");
    cc::Build::new().file("src/checksum.c").compile("checksum");
}
