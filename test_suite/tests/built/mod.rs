//! The artifacts that cargo built for this test suite, for the tests that
//! run the compiler on crates of their own with the plug-in and the library.

use std::path::{Path, PathBuf};

/// The newest file in `dir` whose name starts with `prefix` and ends with
/// `suffix`: an artifact that cargo built for this test.
pub fn newest_artifact(dir: &Path, prefix: &str, suffix: &str) -> PathBuf {
    std::fs::read_dir(dir)
        .unwrap()
        .map(|entry| entry.unwrap().path())
        .filter(|path| {
            let name = path.file_name().unwrap().to_string_lossy();
            name.starts_with(prefix) && name.ends_with(suffix)
        })
        .max_by_key(|path| path.metadata().unwrap().modified().unwrap())
        .unwrap_or_else(|| panic!("no {prefix}*{suffix} in {}", dir.display()))
}
