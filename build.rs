//! Compiles the C++ engine and links it into the proc-macro.
//!
//! The source list is engine/sources.txt, shared with the CMake build, so the
//! two builds never disagree about what the engine is. Each unit of the list
//! is one generated translation unit that includes its sources, so the
//! standard headers, which take most of a small file's compile time, are
//! parsed once per unit instead of once per file. Where the compiler's
//! unoptimized level is much cheaper (Clang, MSVC), the code every expansion
//! runs is one optimized unit and the rest one unoptimized unit, in the dev
//! profile. The units compile side by side, as many as cargo's jobserver gives tokens
//! for; with GCC, where no token is free at once, as one unit. Their objects
//! go into one archive, once their bytes show that the plug-in will load:
//! objects of machine code that name the engine's entry points, and no
//! runtime that a compiler plug-in cannot have. Until then nothing is
//! printed, so that a failed check is the first thing the user reads.
//! src/engine_build/ holds the choices (compiler, flags, archiver, runtime
//! library, the jobserver) and the checks; bench/README.md has what the
//! build costs and why it calls the compiler itself.

use std::cell::RefCell;
use std::env;
use std::fs;
use std::path::{Path, PathBuf};

#[path = "src/engine_build/mod.rs"]
mod engine_build;

use engine_build::{BuildFailure, Found, Jobserver, Toolchain};

/// Variables that cargo sets for every run; the others are the user's.
const CARGO_SET: &[&str] = &[
    "TARGET",
    "HOST",
    "OPT_LEVEL",
    "DEBUG",
    "NUM_JOBS",
    "CARGO_MAKEFLAGS",
];

fn main() {
    let root = PathBuf::from(cargo_var("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(cargo_var("OUT_DIR"));
    let read = RefCell::new(Vec::new());
    let env = |name: &str| {
        if !CARGO_SET.contains(&name) && !name.starts_with("CARGO_") {
            read.borrow_mut().push(name.to_owned());
        }
        env::var(name).ok()
    };
    let target = cargo_var("TARGET");
    let mut toolchain = Toolchain::new(&env, &root, &|tool| find_msvc(&target, tool));

    // Nothing is printed before the checks pass, so that a user whose build
    // cannot make a working plug-in reads why first; cargo's directives wait
    // in `said`.
    check(engine_build::check_compiler(&mut toolchain));
    let jobserver = Jobserver::from_env(&env);
    let mut said: Vec<String> = Vec::new();
    for name in read.borrow().iter() {
        said.push(format!("cargo:rerun-if-env-changed={name}"));
    }

    let list = root.join("engine/sources.txt");
    said.push(format!("cargo:rerun-if-changed={}", list.display()));
    watch_headers(&root.join("engine"), &mut said);
    let listed =
        fs::read_to_string(&list).unwrap_or_else(|e| panic!("cannot read {}: {e}", list.display()));
    let units = engine_build::plugin_layout(&listed, toolchain.splits_levels())
        .unwrap_or_else(|e| panic!("{e}"));

    let workers = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or(1);
    match engine_build::build_engine(
        &toolchain,
        &root,
        &out_dir,
        &units,
        jobserver.as_ref(),
        workers,
        &engine_build::ENTRY_POINTS,
        true,
    ) {
        Ok(built) => {
            said.extend(built.said);
            // Warnings, if the flags of the environment ask for them.
            eprint!("{}", built.warnings);
        }
        Err(BuildFailure::Check(message)) => check(Err(message)),
        Err(BuildFailure::Tool(messages)) => {
            eprintln!("{messages}");
            panic!("the C++ build of the engine failed; its messages are above");
        }
    }
    // Where a dependent's build script (vexo-expand's) finds the engine's
    // sources and this compiler-driving code: DEP_VEXO_ENGINE_0_1_ROOT.
    said.push(format!("cargo:root={}", root.display()));
    println!("{}", said.join("\n"));
}

/// Ends the build with the message of a failed check.
fn check(result: Result<(), String>) {
    if let Err(message) = result {
        eprintln!("{message}");
        std::process::exit(1);
    }
}

/// MSVC's tools, found in the Visual Studio installation with the variables
/// they need, so that no developer prompt is needed.
#[cfg(windows)]
fn find_msvc(target: &str, tool: &str) -> Option<Found> {
    let found = find_msvc_tools::find_tool(target, tool)?;
    Some(Found {
        path: found.path().to_owned(),
        env: found
            .env()
            .into_iter()
            .map(|(k, v)| {
                (
                    k.to_string_lossy().into_owned(),
                    v.to_string_lossy().into_owned(),
                )
            })
            .collect(),
    })
}

#[cfg(not(windows))]
fn find_msvc(_target: &str, _tool: &str) -> Option<Found> {
    None
}

fn cargo_var(name: &str) -> String {
    env::var(name).unwrap_or_else(|_| panic!("cargo sets {name}"))
}

/// Every header, table and included fragment under `dir`: a change to any of
/// them can change what a unit compiles to.
fn watch_headers(dir: &Path, said: &mut Vec<String>) {
    let entries =
        fs::read_dir(dir).unwrap_or_else(|e| panic!("cannot read {}: {e}", dir.display()));
    for entry in entries.flatten() {
        let path = entry.path();
        let Ok(kind) = entry.file_type() else {
            continue;
        };
        if kind.is_dir() {
            watch_headers(&path, said);
        } else if matches!(
            path.extension().and_then(|e| e.to_str()),
            Some("h" | "def" | "inc")
        ) {
            said.push(format!("cargo:rerun-if-changed={}", path.display()));
        }
    }
}
