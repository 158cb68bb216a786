//! How the build script compiles the C++ engine: which sources form which
//! translation unit, how the `cc` crate is set up for the target, which C++
//! runtime library the plug-in links, and what to say when there is no
//! compiler. build.rs includes this file, and so does tests/engine_build.rs,
//! which checks the choices for each kind of target; it is not part of the
//! proc-macro crate itself.
//!
//! The `cc` crate finds the compiler (`CXX` and its target-suffixed forms,
//! wrappers such as sccache and ccache, MSVC without a developer prompt),
//! takes the flags of the environment and the target (`CXXFLAGS`, the CRT
//! that `crt-static` selects, `MACOSX_DEPLOYMENT_TARGET`), compiles the units
//! under cargo's jobserver and archives the objects. What is set here is what
//! this crate needs on top of that.

use std::path::Path;
use std::process::Stdio;

/// A group of engine sources compiled as one translation unit.
pub struct Unit {
    pub name: String,
    pub files: Vec<String>,
}

/// The units of engine/sources.txt that the plug-in links: a `# unit: NAME`
/// line starts a unit, a `# tools only` line starts the sources that only the
/// CMake build's tools and tests use, and other comments are skipped.
pub fn plugin_units(listed: &str) -> Result<Vec<Unit>, String> {
    let mut units: Vec<Unit> = Vec::new();
    for line in listed.lines().map(str::trim) {
        if let Some(name) = line.strip_prefix("# unit:") {
            units.push(Unit {
                name: name.trim().to_owned(),
                files: Vec::new(),
            });
        } else if line.starts_with("# tools only") {
            break;
        } else if !line.is_empty() && !line.starts_with('#') {
            match units.last_mut() {
                Some(unit) => unit.files.push(line.to_owned()),
                None => {
                    return Err(format!(
                        "engine/sources.txt: `{line}` comes before the first `# unit:` line"
                    ))
                }
            }
        }
    }
    units.retain(|unit| !unit.files.is_empty());
    Ok(units)
}

/// Sets up `build` to compile the engine, whose headers are found from
/// `root`. `env` reads a variable of the build's environment (cargo's and the
/// user's); `cc` reads the same variables on its own.
pub fn configure(build: &mut cc::Build, root: &Path, env: &dyn Fn(&str) -> Option<String>) {
    build
        .cpp(true)
        .std("c++20")
        .include(root)
        // The engine's warnings are for its developers, whose CMake build
        // turns them into errors; a user building the plug-in sees none.
        .warnings(false)
        .extra_warnings(false);
    let msvc = build
        .try_get_compiler()
        .map_or(false, |tool| tool.is_like_msvc());
    if msvc {
        // The boundary catches every C++ exception; MSVC needs them enabled.
        build.flag("-EHsc");
    } else if env("OPT_LEVEL").as_deref() == Some("0") {
        // At -O0 the engine runs a dozen times slower than at -Og, which costs
        // a few percent more to compile, and every expansion pays it.
        build.opt_level_str("g");
    }
    build.cpp_link_stdlib(runtime_library(build, env).as_deref());
}

/// The C++ runtime library the plug-in links, or `None` for none (MSVC links
/// its own through the CRT flag).
///
/// `CXXSTDLIB` (or a target-suffixed form) names it, an empty value for none.
/// Otherwise it is the target's own (`c++` on Apple and the BSDs that ship
/// libc++, `c++_shared` on Android), then the one a `-stdlib=` flag among the
/// compiler's arguments selects, then `stdc++`.
pub fn runtime_library(build: &cc::Build, env: &dyn Fn(&str) -> Option<String>) -> Option<String> {
    let target = env("TARGET").unwrap_or_default();
    if let Some(named) = target_var(env, "CXXSTDLIB", &target) {
        return Some(named).filter(|name| !name.is_empty());
    }
    if target.contains("-msvc") {
        return None;
    }
    if target.contains("-apple-") || target.contains("freebsd") || target.contains("openbsd") {
        return Some("c++".to_owned());
    }
    if target.contains("android") {
        return Some("c++_shared".to_owned());
    }
    let chosen = build.try_get_compiler().ok().and_then(|tool| {
        tool.args()
            .iter()
            .rev()
            .find_map(|arg| match arg.to_str()? {
                "-stdlib=libc++" => Some("c++"),
                "-stdlib=libstdc++" => Some("stdc++"),
                _ => None,
            })
    });
    Some(chosen.unwrap_or("stdc++").to_owned())
}

/// The first of `NAME_<target>`, `NAME_<target_with_underscores>`,
/// `HOST_NAME` or `TARGET_NAME` (as the target is or is not the host) and
/// `NAME` that is set: the order in which `cc` reads the compiler variables.
pub fn target_var(
    env: &dyn Fn(&str) -> Option<String>,
    name: &str,
    target: &str,
) -> Option<String> {
    let kind = if env("HOST").as_deref() == Some(target) {
        "HOST"
    } else {
        "TARGET"
    };
    [
        format!("{name}_{target}"),
        format!("{name}_{}", target.replace('-', "_")),
        format!("{kind}_{name}"),
        name.to_owned(),
    ]
    .iter()
    .find_map(|var| env(var))
}

/// Checks that the compiler `build` would use can be started, and when it
/// cannot, gives the message that says what to install or choose.
pub fn check_compiler(build: &cc::Build) -> Result<(), String> {
    let tool = build
        .try_get_compiler()
        .map_err(|e| no_compiler(&e.to_string()))?;
    let mut command = tool.to_command();
    // `--version` makes GCC and Clang print one line; `cl.exe` prints its
    // banner without one.
    if !tool.is_like_msvc() {
        command.arg("--version");
    }
    let program = command.get_program().to_string_lossy().into_owned();
    match command.stdout(Stdio::null()).stderr(Stdio::null()).status() {
        Ok(_) => Ok(()),
        Err(e) => Err(no_compiler(&format!("cannot run `{program}`: {e}"))),
    }
}

/// The message for a missing compiler. The versions are the oldest this
/// crate's engine was checked with (GCC, Clang, MinGW-w64), and for Apple Clang
/// and MSVC the first releases with every C++20 feature it uses (MSVC's
/// `/std:c++20` came with Visual Studio 2019 16.11).
fn no_compiler(cause: &str) -> String {
    format!(
        "vexo_derive: no C++ compiler found ({cause}).\n\
         It compiles its engine with a C++20 compiler: GCC 11 or later, Clang 13 or later (with\n\
         libstdc++ or libc++), MinGW-w64 GCC 12 or later; Apple Clang from Xcode 14 and MSVC from\n\
         Visual Studio 2019 16.11 on should work too. Install one (Debian, Ubuntu: `apt-get install\n\
         g++`) or choose one with CXX, for example: CXX=clang++ cargo build"
    )
}
