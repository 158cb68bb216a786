//! What README.md and the crate documentation say of a user's build, checked
//! on the crates of user_crates/: a workspace of their own, built here by
//! cargo as a user's crates are, each depending on vexo_traits alone (this
//! package's vexo_traits has no `derive`, theirs mostly has, and in one
//! workspace the features would merge).

use std::path::{Path, PathBuf};
use std::process::{Command, Output};
use std::sync::Once;

fn repository() -> PathBuf {
    Path::new(env!("CARGO_MANIFEST_DIR")).join("..")
}

/// A text file of the repository, with `\n` line ends however it was
/// checked out.
fn read(path: &str) -> String {
    let text = std::fs::read_to_string(repository().join(path))
        .unwrap_or_else(|e| panic!("reading {path}: {e}"));
    text.replace("\r\n", "\n")
}

/// The body of the first fenced block after the line `marker` in `text`.
fn block_after<'a>(text: &'a str, marker: &str) -> &'a str {
    let at = text
        .find(marker)
        .unwrap_or_else(|| panic!("no {marker:?} in the text"));
    let rest = &text[at..];
    let open = rest.find("\n```").expect("a fenced block after the marker") + 1;
    let body = rest[open..]
        .find('\n')
        .map(|n| open + n + 1)
        .expect("the fence's line ends");
    let close = rest[body..].find("\n```").expect("the block is closed") + body;
    &rest[body..close + 1]
}

/// Cargo on user_crates/, offline (the crates need nothing that this
/// workspace's build has not fetched), with this workspace's lock file, so
/// that both build the same versions, and a target directory of its own.
fn cargo(args: &[&str], env: &[(&str, &str)]) -> Output {
    static LOCK_FILE: Once = Once::new();
    let crates = repository().join("test_suite/user_crates");
    LOCK_FILE.call_once(|| {
        std::fs::copy(repository().join("Cargo.lock"), crates.join("Cargo.lock"))
            .expect("copying Cargo.lock to user_crates/");
    });
    let cargo = std::env::var_os("CARGO").unwrap_or_else(|| "cargo".into());
    let mut command = Command::new(cargo);
    command
        .args(args)
        .args(["--offline", "--color", "never", "--manifest-path"])
        .arg(crates.join("Cargo.toml"))
        .env(
            "CARGO_TARGET_DIR",
            Path::new(env!("CARGO_TARGET_TMPDIR")).join("user_crates"),
        )
        .env("CARGO_TERM_COLOR", "never");
    for (name, value) in env {
        command.env(name, value);
    }
    command.output().expect("running cargo")
}

fn printed(output: &Output) -> String {
    format!(
        "status {}\n--- stdout\n{}\n--- stderr\n{}",
        output.status,
        String::from_utf8_lossy(&output.stdout),
        String::from_utf8_lossy(&output.stderr)
    )
}

/// Every runnable example of README.md and of vexo_derive's front page,
/// as rustdoc tests of a crate whose one dependency is vexo_traits with
/// `derive`. A compile_fail example's error code is checked only by a
/// nightly rustdoc; RUSTC_BOOTSTRAP has stable's check it too, so that an
/// example failing for another reason (a path to a crate the user does not
/// have) fails here.
#[test]
fn readme_and_front_page_examples_build_in_the_one_line_form() {
    let output = cargo(
        &["test", "-p", "one_line", "--doc"],
        &[("RUSTC_BOOTSTRAP", "1")],
    );
    let stdout = String::from_utf8_lossy(&output.stdout);
    assert!(
        output.status.success(),
        "the examples fail in the one-line form:\n{}",
        printed(&output)
    );
    // Both pages were read: an include that came out empty passes vacuously.
    assert!(
        stdout.contains("one_line/src/lib.rs - (line ")
            && stdout.contains("one_line/src/lib.rs - front_page (line "),
        "no example of the README or of the front page ran:\n{}",
        printed(&output)
    );
}

/// The README's section on a forgotten `derive` feature quotes the
/// compiler: each of its `error` and `note` lines is in what the compiler
/// says of the README's first example built without the feature.
#[test]
fn a_crate_without_the_derive_feature_fails_as_the_readme_quotes() {
    let readme = read("README.md");
    let quoted: Vec<&str> = block_after(&readme, "### Without the `derive` feature")
        .lines()
        .filter(|line| line.starts_with("error") || line.starts_with("note:"))
        .collect();
    assert!(
        quoted.iter().any(|line| line.starts_with("error"))
            && quoted.iter().any(|line| line.starts_with("note:")),
        "the README quotes no error and note: {quoted:?}"
    );

    let output = cargo(&["build", "-p", "without_derive_feature"], &[]);
    assert!(
        !output.status.success(),
        "built without the `derive` feature:\n{}",
        printed(&output)
    );
    let stderr = String::from_utf8_lossy(&output.stderr);
    let missing: Vec<&&str> = quoted
        .iter()
        .filter(|line| !stderr.lines().any(|said| said == **line))
        .collect();
    assert!(
        missing.is_empty(),
        "the compiler does not say {missing:?}:\n{}",
        printed(&output)
    );
}

/// Under `#![no_implicit_prelude]`, in each edition: `VexoOps`, `Zero`,
/// `One` and `Float` build as they are, the other four with the prelude's
/// names imported; without the import, each of those four misses the name
/// its code writes, as the README's Limits say.
#[test]
fn the_derives_under_no_implicit_prelude() {
    let editions =
        ["2015", "2018", "2021", "2024"].map(|edition| format!("no_implicit_prelude_{edition}"));
    let mut args = vec!["build"];
    for package in &editions {
        args.extend(["-p", package]);
    }
    let output = cargo(&args, &[]);
    assert!(
        output.status.success(),
        "the derives fail under no_implicit_prelude:\n{}",
        printed(&output)
    );

    let mut faults = Vec::new();
    for (feature, name) in [
        ("from_primitive", "Option"),
        ("to_primitive", "Option"),
        ("vexo_cast", "Option"),
        ("vexo", "Result"),
    ] {
        let output = cargo(
            &[
                "build",
                "-p",
                "no_implicit_prelude_fails",
                "--features",
                feature,
            ],
            &[],
        );
        let wanted = format!("cannot find type `{name}` in this scope");
        if output.status.success() || !String::from_utf8_lossy(&output.stderr).contains(&wanted) {
            faults.push(format!(
                "{feature}: wanted a failure with {wanted:?}, got {}",
                printed(&output)
            ));
        }
    }
    assert!(faults.is_empty(), "{}", faults.join("\n\n"));
}

/// The README's preview of what `vexo-expand Zero` prints for
/// `struct Meters(f64);` is the engine's golden expansion of that input,
/// which the engine's tests hold to what the printer writes.
#[test]
fn the_readme_shows_what_vexo_expand_prints() {
    let golden = "engine/derives/testdata/Zero/newtype";
    assert_eq!(read(&format!("{golden}.rs")).trim(), "struct Meters(f64);");
    let readme = read("README.md");
    assert_eq!(
        block_after(&readme, "For `struct Meters(f64);` and `Zero` it prints:"),
        read(&format!("{golden}.expanded"))
    );
}
