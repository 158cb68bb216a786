//! Derives that must fail, each case with the exact diagnostics a user sees.
//!
//! The expected output is that of one Rust release, pinned in
//! `test_suite/ui-toolchain.toml`, since rustc rewords its diagnostics from
//! release to release. With any other rustc the cases are skipped, and the
//! test says so. `VEXO_UI_TESTS=run` makes that a failure (where the pinned
//! release is installed to run them), `VEXO_UI_TESTS=skip` skips them on any
//! release. Regenerate the expected output with `TRYBUILD=overwrite cargo
//! +RELEASE test -p vexo_derive_test_suite --test ui`, RELEASE being the
//! pinned one, and read every changed `.stderr` before keeping it.

use std::io::Write as _;
use std::path::PathBuf;
use std::process::Command;

const PIN: &str = include_str!("../ui-toolchain.toml");

/// The release the pin file names, `1.95.0` say.
fn pinned_release() -> &'static str {
    let channel = PIN
        .lines()
        .find_map(|line| line.strip_prefix("channel = \"")?.strip_suffix('"'))
        .expect("test_suite/ui-toolchain.toml has a line `channel = \"...\"`");
    assert!(
        channel.split('.').count() == 3 && channel.split('.').all(|n| n.parse::<u32>().is_ok()),
        "test_suite/ui-toolchain.toml pins `{channel}`: a release such as 1.95.0 is what rustc can be matched to"
    );
    channel
}

/// The `release:` of the rustc that trybuild's cargo runs: `RUSTC`, else the
/// one beside that cargo (its toolchain's), else the one on PATH.
fn rustc_release() -> String {
    let beside_cargo = std::env::var_os("CARGO").and_then(|cargo| {
        let rustc =
            PathBuf::from(cargo).with_file_name(format!("rustc{}", std::env::consts::EXE_SUFFIX));
        rustc.is_file().then_some(rustc)
    });
    let rustc = std::env::var_os("RUSTC")
        .map(PathBuf::from)
        .or(beside_cargo)
        .unwrap_or_else(|| "rustc".into());
    let output = Command::new(&rustc)
        .arg("-vV")
        .output()
        .unwrap_or_else(|e| panic!("cannot run {} -vV: {e}", rustc.display()));
    let text = String::from_utf8_lossy(&output.stdout);
    text.lines()
        .find_map(|line| line.strip_prefix("release: "))
        .unwrap_or_else(|| {
            panic!(
                "{} -vV printed no `release:` line:\n{text}",
                rustc.display()
            )
        })
        .to_owned()
}

/// Says why the cases do not run, past the harness's capture so that a
/// passing run shows it, or fails when they must run.
fn skip(reason: &str) {
    let required = matches!(std::env::var("VEXO_UI_TESTS").as_deref(), Ok("run"));
    assert!(!required, "tests/ui: {reason}, and VEXO_UI_TESTS=run");
    let _ = writeln!(std::io::stderr(), "tests/ui: skipped: {reason}");
}

#[test]
fn derive_failures() {
    let pinned = pinned_release();
    match std::env::var("VEXO_UI_TESTS").as_deref() {
        Err(_) | Ok("run") => {}
        Ok("skip") => return skip("VEXO_UI_TESTS=skip"),
        Ok(other) => panic!("VEXO_UI_TESTS is `run`, `skip` or unset, not `{other}`"),
    }
    let release = rustc_release();
    if release != pinned {
        return skip(&format!(
            "the expected output is Rust {pinned}'s (test_suite/ui-toolchain.toml) and this rustc is {release}; \
             `cargo +{pinned} test -p vexo_derive_test_suite --test ui` runs them"
        ));
    }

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
