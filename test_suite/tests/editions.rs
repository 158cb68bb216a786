//! The derives in a user's crate of each edition, built by the compiler with
//! the plug-in that this test suite was built with (tests/editions/user.rs):
//! they build beside a user item named `vexo_traits` and a local `mod core`,
//! with every warning denied, in 2015 with and without an `extern crate` of
//! the library at the root. A derived method called from another module
//! without its trait in scope gets the compiler's fix-it `use
//! vexo_traits::Trait;`, and the crate builds once it is applied. (In 2015
//! that import also needs the `extern crate` at the root, as every import of
//! a crate does there.)

mod built;

use built::newest_artifact;
use std::path::PathBuf;
use std::process::Command;

/// Builds crates with the plug-in and the library as cargo built them.
struct Compiler {
    deps: PathBuf,
    plugin: PathBuf,
    traits: PathBuf,
    dir: PathBuf,
}

impl Compiler {
    fn new() -> Compiler {
        let deps = std::env::current_exe()
            .unwrap()
            .parent()
            .unwrap()
            .to_path_buf();
        let plugin = newest_artifact(
            &deps,
            &format!("{}vexo_derive-", std::env::consts::DLL_PREFIX),
            std::env::consts::DLL_SUFFIX,
        );
        let traits = newest_artifact(&deps, "libvexo_traits-", ".rlib");
        let dir = std::env::temp_dir().join(format!("vexo-editions-{}", std::process::id()));
        std::fs::create_dir_all(&dir).unwrap();
        Compiler {
            deps,
            plugin,
            traits,
            dir,
        }
    }

    /// Whether `source` builds as a library of `edition` with these cfgs, and
    /// the compiler's messages.
    fn build(&self, name: &str, source: &str, edition: &str, cfgs: &[&str]) -> (bool, String) {
        let file = self.dir.join(format!("{name}.rs"));
        std::fs::write(&file, source).unwrap();
        let mut rustc = Command::new(std::env::var("RUSTC").unwrap_or_else(|_| "rustc".into()));
        rustc
            .arg(format!("--edition={edition}"))
            .args(["--crate-type=lib", "--emit=metadata", "--crate-name", name])
            .arg("--out-dir")
            .arg(&self.dir)
            .arg(&file)
            .arg(format!("--extern=vexo_derive={}", self.plugin.display()))
            .arg(format!("--extern=vexo_traits={}", self.traits.display()))
            .arg(format!("-Ldependency={}", self.deps.display()));
        for cfg in cfgs {
            rustc.args(["--cfg", cfg]);
        }
        let out = rustc.output().unwrap();
        (
            out.status.success(),
            String::from_utf8_lossy(&out.stderr).into_owned(),
        )
    }
}

impl Drop for Compiler {
    fn drop(&mut self) {
        let _ = std::fs::remove_dir_all(&self.dir);
    }
}

/// The lines that the compiler's suggestions add, `N + use ...;` in its
/// messages, without the line number, in order and without repeats.
fn suggested_imports(stderr: &str) -> Vec<String> {
    let mut imports: Vec<String> = Vec::new();
    for line in stderr.lines() {
        let line = line.trim_start();
        let Some((number, added)) = line.split_once(" + ") else {
            continue;
        };
        if number.is_empty() || !number.bytes().all(|b| b.is_ascii_digit()) {
            continue;
        }
        if added.starts_with("use ") && !imports.iter().any(|i| i == added) {
            imports.push(added.to_string());
        }
    }
    imports
}

const USER: &str = include_str!("editions/user.rs");

/// One trait a line, as `tests/editions/user.rs` calls their methods.
const WANTED: [&str; 6] = [
    "use vexo_traits::FromPrimitive;",
    "use vexo_traits::ToPrimitive;",
    "use vexo_traits::Zero;",
    "use vexo_traits::One;",
    "use vexo_traits::Vexo;",
    "use vexo_traits::Float;",
];

#[test]
fn every_edition_builds_and_suggests_an_import_that_compiles() {
    let compiler = Compiler::new();
    // (edition, whether the root declares `extern crate vexo_traits`)
    let cases = [
        ("2015", false),
        ("2015", true),
        ("2018", false),
        ("2021", false),
        ("2024", false),
    ];
    let mut failures = Vec::new();
    for (edition, root_extern) in cases {
        let case = format!(
            "{edition}{}",
            if root_extern {
                " with extern crate"
            } else {
                ""
            }
        );
        let name = format!("user_{edition}_{}", root_extern as u8);
        let base: &[&str] = if root_extern { &["root_extern"] } else { &[] };

        let (ok, stderr) = compiler.build(&name, USER, edition, base);
        if !ok {
            failures.push(format!("{case}: the crate does not build:\n{stderr}"));
            continue;
        }

        let unimported = [base, &["unimported"]].concat();
        let (ok, stderr) = compiler.build(&name, USER, edition, &unimported);
        assert!(!ok, "{case}: the calls without imports built");
        let imports = suggested_imports(&stderr);
        if imports != WANTED {
            failures.push(format!(
                "{case}: suggested {imports:#?}, want {WANTED:#?}\n{stderr}"
            ));
            continue;
        }

        // Applied at the end of the root module, where the calls are; a 2015
        // crate reaches the library only through its `extern crate`.
        let fixed = format!("{USER}\n{}\n", imports.join("\n"));
        let extern_in_2015: &[&str] = if edition == "2015" {
            &["root_extern"]
        } else {
            &[]
        };
        let applied = [&unimported[..], extern_in_2015].concat();
        let (ok, stderr) = compiler.build(&name, &fixed, edition, &applied);
        if !ok {
            failures.push(format!("{case}: with the suggestions applied:\n{stderr}"));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n\n"));
}
