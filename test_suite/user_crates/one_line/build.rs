//! Writes vexo_derive's front page, the `//!` lines at the top of its
//! src/lib.rs, as the markdown rustdoc makes of them, one line for each line
//! of the source, so that a failing example's line there is easy to find. A fence
//! written `#![cfg_attr(not(doctest), doc = "...")]` (which keeps vexo_derive's
//! own doc tests, whose vexo_traits has no `derive`, off the one-line
//! examples) counts as its text; its `cfg_attr(doctest, ...)` partner, and
//! plain comments, as empty lines.

use std::path::{Path, PathBuf};

fn main() {
    let manifest = PathBuf::from(
        std::env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets CARGO_MANIFEST_DIR"),
    );
    let source = manifest.join("../../../src/lib.rs");
    println!("cargo:rerun-if-changed={}", source.display());
    println!("cargo:rerun-if-changed=../../../README.md");
    let text = std::fs::read_to_string(&source)
        .unwrap_or_else(|e| panic!("reading {}: {e}", source.display()));
    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    std::fs::write(out.join("front_page.md"), front_page(&source, &text))
        .expect("writing front_page.md");
}

fn front_page(source: &Path, text: &str) -> String {
    const SHOWN: &str = "#![cfg_attr(not(doctest), doc = \"";
    const HIDDEN: &str = "#![cfg_attr(doctest, doc = \"";
    let mut page = String::new();
    for (number, line) in text.lines().enumerate() {
        let line = line.trim_end();
        if let Some(doc) = line.strip_prefix("//!") {
            page.push_str(doc.strip_prefix(' ').unwrap_or(doc));
        } else if let Some(rest) = line.strip_prefix(SHOWN) {
            let doc = rest
                .strip_suffix("\")]")
                .filter(|doc| !doc.contains(['"', '\\']))
                .unwrap_or_else(|| {
                    panic!(
                        "{}:{}: a fence this script cannot read",
                        source.display(),
                        number + 1
                    )
                });
            page.push_str(doc);
        } else if !(line.starts_with(HIDDEN) || line.starts_with("//")) {
            break;
        }
        page.push('\n');
    }
    assert!(
        page.contains("```"),
        "{}: no front page with examples found",
        source.display()
    );
    page
}
