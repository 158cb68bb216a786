// The program vexo-expand's build.rs compiles with vexo_derive's
// src/engine_build/ as the module `engine_build` and runs in its place: it
// compiles the plug-in's units of engine/sources.txt and this package's
// units of sources.txt into one archive, as vexo_derive's build.rs does, and
// prints what cargo links. It runs with the build script's environment, and
// VEXO_ENGINE_ROOT names vexo_derive's package.

use std::cell::RefCell;
use std::env;
use std::fs;
use std::path::{Path, PathBuf};

use engine_build::{BuildFailure, Jobserver, Toolchain, Unit};

fn main() {
    let engine_root = PathBuf::from(var("VEXO_ENGINE_ROOT"));
    let tool_dir = PathBuf::from(var("CARGO_MANIFEST_DIR"));
    let out_dir = PathBuf::from(var("OUT_DIR"));
    // Every variable read, but cargo's own, is one whose change reruns this.
    let read = RefCell::new(Vec::new());
    let env = |name: &str| {
        if !name.starts_with("CARGO_")
            && !["TARGET", "HOST", "OPT_LEVEL", "DEBUG", "NUM_JOBS"].contains(&name)
        {
            read.borrow_mut().push(name.to_owned());
        }
        env::var(name).ok()
    };
    let mut toolchain = Toolchain::new(&env, &engine_root, &|_| None);
    if let Err(message) = engine_build::check_compiler(&mut toolchain) {
        eprintln!("{message}");
        std::process::exit(1);
    }
    let jobserver = Jobserver::from_env(&env);
    for name in read.borrow().iter() {
        println!("cargo:rerun-if-env-changed={name}");
    }

    let mut units = listed_units(&engine_root, "engine/sources.txt");
    let headers = watched_headers(&engine_root.join("engine"));
    for unit in listed_units(&tool_dir, "sources.txt") {
        units.push(Unit {
            // Beside the engine's units in one directory.
            name: format!("tool_{}", unit.name),
            files: unit
                .files
                .iter()
                .map(|file| tool_dir.join(file).display().to_string())
                .collect(),
            optimized: unit.optimized,
        });
    }
    for header in headers.iter().chain(&watched_headers(&tool_dir)) {
        println!("cargo:rerun-if-changed={}", header.display());
    }
    let workers = env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse::<usize>().ok())
        .unwrap_or(1);
    match engine_build::build_engine(
        &toolchain,
        &engine_root,
        &out_dir,
        &units,
        jobserver.as_ref(),
        workers,
        &TOOL_ENTRY_POINTS,
        // The tool's sources and the engine's may share names in their
        // anonymous namespaces.
        false,
    ) {
        Ok(built) => {
            eprint!("{}", built.warnings);
            println!("{}", built.said.join("\n"));
        }
        Err(BuildFailure::Check(message)) => fail(&message),
        Err(BuildFailure::Tool(messages)) => {
            eprintln!("{messages}");
            fail("the C++ build failed; its messages are above");
        }
    }
}

/// What the tool's `main` calls, beside the engine's own entry points.
const TOOL_ENTRY_POINTS: [&str; 3] = ["vexo_expand_main", "vexo_expand", "vexo_output_free"];

/// The units of a source list in `dir`, which a change to the list reruns.
fn listed_units(dir: &Path, list: &str) -> Vec<Unit> {
    let path = dir.join(list);
    println!("cargo:rerun-if-changed={}", path.display());
    let text = fs::read_to_string(&path)
        .unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", path.display())));
    engine_build::plugin_units(&text).unwrap_or_else(|e| fail(&e))
}

/// The headers, tables and included fragments under `dir`: a change to any
/// of them can change what a unit compiles to.
fn watched_headers(dir: &Path) -> Vec<PathBuf> {
    let mut found = Vec::new();
    let mut work = vec![dir.to_path_buf()];
    while let Some(dir) = work.pop() {
        let entries = fs::read_dir(&dir)
            .unwrap_or_else(|e| fail(&format!("cannot read {}: {e}", dir.display())));
        for entry in entries.flatten() {
            let path = entry.path();
            if path.is_dir() {
                work.push(path);
            } else if matches!(
                path.extension().and_then(|e| e.to_str()),
                Some("h" | "def" | "inc")
            ) {
                found.push(path);
            }
        }
    }
    found
}

fn var(name: &str) -> String {
    env::var(name).unwrap_or_else(|_| fail(&format!("cargo sets {name}")))
}

fn fail(message: &str) -> ! {
    eprintln!("vexo-expand: {message}");
    std::process::exit(1)
}
