//! Compiles the C++ engine into a static library linked into the proc-macro.
//! The source list is engine/sources.txt, shared with the CMake build, so the
//! two builds never disagree about what the engine is.

use std::fs;
use std::path::{Path, PathBuf};

fn main() {
    let root = PathBuf::from(
        std::env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets CARGO_MANIFEST_DIR"),
    );
    let list = root.join("engine/sources.txt");
    println!("cargo:rerun-if-changed={}", list.display());

    let listed =
        fs::read_to_string(&list).unwrap_or_else(|e| panic!("cannot read {}: {e}", list.display()));
    let sources: Vec<PathBuf> = listed
        .lines()
        .map(str::trim)
        .filter(|line| !line.is_empty() && !line.starts_with('#'))
        .map(|line| root.join(line))
        .collect();
    for source in &sources {
        println!("cargo:rerun-if-changed={}", source.display());
    }
    watch_headers(&root.join("engine"));

    cc::Build::new()
        .cpp(true)
        .std("c++20")
        .include(&root)
        .warnings(false)
        .cargo_warnings(false)
        .files(&sources)
        .compile("vexo_engine");
}

/// Every header, table and included fragment under `dir`: a change to any of
/// them can change what a listed source compiles to.
fn watch_headers(dir: &Path) {
    let entries =
        fs::read_dir(dir).unwrap_or_else(|e| panic!("cannot read {}: {e}", dir.display()));
    for entry in entries.flatten() {
        let path = entry.path();
        let Ok(kind) = entry.file_type() else {
            continue;
        };
        if kind.is_dir() {
            watch_headers(&path);
        } else if matches!(
            path.extension().and_then(|e| e.to_str()),
            Some("h" | "def" | "inc")
        ) {
            println!("cargo:rerun-if-changed={}", path.display());
        }
    }
}
