//! How the build script compiles the C++ engine: which sources form which
//! translation unit, which compiler, flags, archiver and C++ runtime library
//! the target takes, how many compilers run at once under cargo's jobserver,
//! what to say when there is no compiler, and whether the objects it made can
//! form a plug-in that rustc loads, with what to say when they cannot.
//! build.rs includes this file, and so does test_suite/tests/engine_build.rs,
//! which checks the choices for each kind of target; it is not part of the
//! proc-macro crate itself.
//!
//! Everything read from the environment goes through one lookup function,
//! so that a test can hand in the environment of any target. The variables
//! are the ones every native-code build script reads, in the same order of
//! precedence: `CXX`, `CXXFLAGS`, `CXXSTDLIB` and `AR`, each also as
//! `NAME_<target>`, `NAME_<target_with_underscores>` and `HOST_NAME` (or
//! `TARGET_NAME` when cross-compiling); `RUSTC_WRAPPER` when it is a compiler
//! cache; `MACOSX_DEPLOYMENT_TARGET`; cargo's `TARGET`, `HOST`, `OPT_LEVEL`,
//! `DEBUG`, `CARGO_CFG_TARGET_FEATURE`, `NUM_JOBS` and `CARGO_MAKEFLAGS`.

use std::fs::File;
use std::io::{Read, Write};
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::{Condvar, Mutex};

/// Reads one variable of the build's environment.
pub type Env<'a> = &'a dyn Fn(&str) -> Option<String>;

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

/// A program found on the machine, with the variables it needs (MSVC's
/// `cl.exe` and `lib.exe` need `INCLUDE`, `LIB` and `PATH` when they are
/// not run from a developer prompt).
pub struct Found {
    pub path: PathBuf,
    pub env: Vec<(String, String)>,
}

/// How the engine is compiled and archived for one target.
pub struct Toolchain {
    /// The compiler's command line before the flags: a wrapper such as
    /// sccache first when there is one, then the compiler and the words that
    /// came with it in `CXX`.
    pub compiler: Vec<String>,
    /// The flags of every compile, the environment's last.
    pub flags: Vec<String>,
    /// MSVC's command-line conventions (`cl.exe`, `clang-cl`).
    pub msvc: bool,
    /// The archiver's command line before its arguments.
    pub archiver: Vec<String>,
    /// The C++ runtime library the plug-in links, if any.
    pub runtime: Option<String>,
    /// Variables the compiler and the archiver are run with.
    pub tool_env: Vec<(String, String)>,
}

/// Compiler caches that run the compiler named after them.
const WRAPPERS: &[&str] = &[
    "sccache",
    "ccache",
    "cachepot",
    "buildcache",
    "distcc",
    "icecc",
];

impl Toolchain {
    /// The toolchain for cargo's `TARGET`, with `root` on the include path.
    /// `find_msvc` finds an MSVC tool (`cl.exe`, `lib.exe`) for the target in
    /// the Visual Studio installation, as build.rs does on Windows.
    pub fn new(env: Env, root: &Path, find_msvc: &dyn Fn(&str) -> Option<Found>) -> Toolchain {
        let target = env("TARGET").unwrap_or_default();
        let host = env("HOST").unwrap_or_default();
        let cross = target != host;
        let target_msvc = target.ends_with("-msvc");
        let mut tool_env = Vec::new();

        let mut compiler = match target_var(env, "CXX", &target) {
            Some(value) => command_words(&value),
            None if target_msvc => match find_msvc("cl.exe") {
                Some(found) => {
                    tool_env = found.env;
                    vec![found.path.display().to_string()]
                }
                None => vec!["cl.exe".to_owned()],
            },
            None if cross => vec![format!("{}-g++", gnu_prefix(&target))],
            None if has(&target, "windows") => vec!["g++".to_owned()],
            None => vec!["c++".to_owned()],
        };
        let wrapped = |words: &[String]| {
            words.len() > 1 && WRAPPERS.contains(&program_stem(&words[0]).as_str())
        };
        if !wrapped(&compiler) {
            let cache = env("RUSTC_WRAPPER").filter(|wrapper| {
                ["sccache", "cachepot", "buildcache"].contains(&program_stem(wrapper).as_str())
            });
            if let Some(wrapper) = cache {
                compiler.insert(0, wrapper);
            }
        }
        let program = &compiler[usize::from(wrapped(&compiler))];
        let msvc = matches!(program_stem(program).as_str(), "cl" | "clang-cl");

        let mut flags: Vec<String> = Vec::new();
        let opt_level = env("OPT_LEVEL").unwrap_or_else(|| "0".to_owned());
        // `map_or` rather than `is_some_and`, which is newer than this crate's
        // oldest Rust.
        let debug = env("DEBUG").map_or(false, |d| d != "false" && d != "0");
        if msvc {
            flags.extend(["-nologo", "-std:c++20", "-EHsc"].map(str::to_owned));
            // The C runtime the Rust code links: the static one under
            // `crt-static`.
            let features = env("CARGO_CFG_TARGET_FEATURE").unwrap_or_default();
            let crt_static = features.split(',').any(|f| f == "crt-static");
            flags.push(if crt_static { "-MT" } else { "-MD" }.to_owned());
            flags.push(if opt_level == "0" { "-Od" } else { "-O2" }.to_owned());
            if debug {
                flags.push("-Z7".to_owned());
            }
        } else {
            flags.push("-std=c++20".to_owned());
            // At -O0 the engine runs a dozen times slower than at -Og, which
            // costs a few percent more to compile, and every expansion pays it.
            flags.push(match opt_level.as_str() {
                "0" => "-Og".to_owned(),
                "s" | "z" => "-Os".to_owned(),
                level => format!("-O{level}"),
            });
            flags.extend(["-ffunction-sections", "-fdata-sections"].map(str::to_owned));
            if !has(&target, "windows") {
                flags.push("-fPIC".to_owned());
            }
            flags.push(if debug { "-g" } else { "-g0" }.to_owned());
            flags.extend(target_arch_flags(env, &target));
        }
        flags.push(format!("-I{}", root.display()));
        flags.extend(
            target_flags(env, "CXXFLAGS", &target)
                .iter()
                .flat_map(|f| command_words(f)),
        );
        // Machine code, whatever LTO flag the environment has: rustc links the
        // plug-in without the C++ compiler's link-time step, so objects of
        // intermediate code only would leave the engine out.
        flags.push(
            if program_stem(program) == "cl" {
                "-GL-"
            } else {
                "-fno-lto"
            }
            .to_owned(),
        );

        let archiver = match target_var(env, "AR", &target) {
            Some(value) => command_words(&value),
            None if target_msvc => match find_msvc("lib.exe") {
                Some(found) => vec![found.path.display().to_string()],
                None => vec!["lib.exe".to_owned()],
            },
            None if cross => vec![format!("{}-ar", gnu_prefix(&target))],
            None => vec!["ar".to_owned()],
        };
        // A `-stdlib=` flag may come with the compiler's name, in `CXX`.
        let runtime = runtime_library(env, &target, &[&compiler, &flags]);
        Toolchain {
            compiler,
            flags,
            msvc,
            archiver,
            runtime,
            tool_env,
        }
    }

    /// The file name of an object.
    pub fn object_name(&self, unit: &str) -> String {
        format!("vexo_{unit}.{}", if self.msvc { "obj" } else { "o" })
    }

    /// The file name of the archive of every object.
    pub fn archive_name(&self) -> &'static str {
        if self.msvc {
            "vexo_engine.lib"
        } else {
            "libvexo_engine.a"
        }
    }

    /// Compiles `source` to `object`; on failure the error holds the
    /// compiler's messages. (The plug-in's build script holds the warnings
    /// back with `compile_quietly` until its checks pass.)
    #[allow(dead_code)]
    pub fn compile(&self, source: &Path, object: &Path) -> Result<(), String> {
        // Warnings, if the flags of the environment ask for them.
        eprint!("{}", self.compile_quietly(source, object)?);
        Ok(())
    }

    /// `compile`, which returns the compiler's warnings instead of printing
    /// them.
    pub fn compile_quietly(&self, source: &Path, object: &Path) -> Result<String, String> {
        let mut command = self.compile_command(source, object);
        let output = command
            .output()
            .map_err(|e| format!("cannot run `{}`: {e}", self.compiler.join(" ")))?;
        // MSVC writes its diagnostics to standard output.
        let mut messages = String::from_utf8_lossy(&output.stdout).into_owned();
        messages.push_str(&String::from_utf8_lossy(&output.stderr));
        if output.status.success() {
            Ok(messages)
        } else {
            Err(format!(
                "the C++ compiler failed on {} ({}):\n{messages}",
                source.display(),
                output.status
            ))
        }
    }

    /// The command that compiles `source` to `object`.
    pub fn compile_command(&self, source: &Path, object: &Path) -> Command {
        let mut command = self.command(&self.compiler);
        command.args(&self.flags);
        if self.msvc {
            command.arg(format!("-Fo{}", object.display())).arg("-c");
        } else {
            command.arg("-o").arg(object).arg("-c");
        }
        command.arg(source);
        command
    }

    /// The command that puts `objects` in `archive`, a new file.
    pub fn archive_command(&self, archive: &Path, objects: &[PathBuf]) -> Command {
        let mut command = self.command(&self.archiver);
        if self.msvc {
            command
                .arg("-nologo")
                .arg(format!("-out:{}", archive.display()));
        } else {
            // `s` writes the symbol index that some linkers need.
            command.arg("crs").arg(archive);
        }
        command.args(objects);
        command
    }

    fn command(&self, words: &[String]) -> Command {
        let mut command = Command::new(&words[0]);
        command.args(&words[1..]);
        command.envs(self.tool_env.iter().map(|(k, v)| (k, v)));
        command
    }
}

/// The flags that pin the target's architecture and, on Apple targets, the
/// oldest OS version, where the compiler's default may be another: an
/// x86_64 Rust on an Apple silicon Mac, a 32-bit target on a 64-bit system.
fn target_arch_flags(env: Env, target: &str) -> Vec<String> {
    let arch = target.split('-').next().unwrap_or_default();
    if has(target, "-apple-darwin") {
        let (name, min) = match arch {
            "aarch64" | "arm64" => ("arm64", "11.0"),
            _ => ("x86_64", "10.12"),
        };
        // rustc's own default, so that the objects and the Rust code agree.
        let version = env("MACOSX_DEPLOYMENT_TARGET").unwrap_or_else(|| min.to_owned());
        return vec![
            "-arch".to_owned(),
            name.to_owned(),
            format!("-mmacosx-version-min={version}"),
        ];
    }
    match arch {
        "x86_64" => vec!["-m64".to_owned()],
        "i686" | "i586" => vec!["-m32".to_owned()],
        _ => Vec::new(),
    }
}

/// The C++ runtime library the plug-in links, or `None` for none (MSVC's
/// comes with its C runtime).
///
/// `CXXSTDLIB` (or a target-suffixed form) names it, an empty value for none.
/// Otherwise it is the target's own (`c++` on Apple and the BSDs that ship
/// libc++, `c++_shared` on Android), then the one a `-stdlib=` flag among the
/// compiler's words and flags selects, then `stdc++`.
fn runtime_library(env: Env, target: &str, words: &[&[String]; 2]) -> Option<String> {
    if let Some(named) = target_var(env, "CXXSTDLIB", target) {
        return Some(named).filter(|name| !name.is_empty());
    }
    if target.ends_with("-msvc") {
        return None;
    }
    if has(target, "-apple-") || has(target, "freebsd") || has(target, "openbsd") {
        return Some("c++".to_owned());
    }
    if has(target, "android") {
        return Some("c++_shared".to_owned());
    }
    // The last one counts.
    let mut chosen = "stdc++";
    for list in words {
        for word in list.iter() {
            match word.as_str() {
                "-stdlib=libc++" => chosen = "c++",
                "-stdlib=libstdc++" => chosen = "stdc++",
                _ => {}
            }
        }
    }
    Some(chosen.to_owned())
}

/// Whether the target triple holds `part`: a byte search, which takes the
/// build script's compile less than `str::contains` and its searchers.
fn has(target: &str, part: &str) -> bool {
    target
        .as_bytes()
        .windows(part.len())
        .any(|w| w == part.as_bytes())
}

/// `target` with `_` for each `-`, by hand: `str::replace` is a generic
/// the build script would compile for this alone.
fn underscored(target: &str) -> String {
    let mut bytes = target.as_bytes().to_vec();
    for byte in &mut bytes {
        if *byte == b'-' {
            *byte = b'_';
        }
    }
    String::from_utf8_lossy(&bytes).into_owned()
}

/// The names under which variable `name` is looked for, most specific first:
/// `NAME_<target>`, `NAME_<target_with_underscores>`, `HOST_NAME` (or
/// `TARGET_NAME` when cross-compiling) and `NAME`.
fn target_var_names(env: Env, name: &str, target: &str) -> [String; 4] {
    let kind = if env("HOST").as_deref() == Some(target) {
        "HOST"
    } else {
        "TARGET"
    };
    [
        format!("{name}_{target}"),
        format!("{name}_{}", underscored(target)),
        format!("{kind}_{name}"),
        name.to_owned(),
    ]
}

/// The most specific of the variable's names that is set and not blank,
/// except `CXXSTDLIB`, whose empty value means "none".
fn target_var(env: Env, name: &str, target: &str) -> Option<String> {
    target_var_names(env, name, target)
        .iter()
        .filter_map(|var| env(var))
        .find(|value| name == "CXXSTDLIB" || !value.trim().is_empty())
}

/// Every one of the variable's names that is set, least specific first, so
/// that a more specific one's flags come later and win.
fn target_flags(env: Env, name: &str, target: &str) -> Vec<String> {
    let mut values: Vec<String> = target_var_names(env, name, target)
        .iter()
        .filter_map(|var| env(var))
        .collect();
    values.reverse();
    values
}

/// The words of a command variable. A value that names an existing file is
/// one word, so that a path with spaces (`C:\Program Files\LLVM\bin\clang++.exe`)
/// stays whole; otherwise words are split at white space.
fn command_words(value: &str) -> Vec<String> {
    let value = value.trim();
    if Path::new(value).is_file() {
        return vec![value.to_owned()];
    }
    value.split_whitespace().map(str::to_owned).collect()
}

/// `/usr/bin/clang++-14` gives `clang++-14`, `C:\VS\cl.exe` gives `cl`.
fn program_stem(program: &str) -> String {
    let name = program.rsplit(['/', '\\']).next().unwrap_or(program);
    name.strip_suffix(".exe").unwrap_or(name).to_owned()
}

/// The GNU toolchain prefix of a Rust target triple: `aarch64-unknown-linux-gnu`
/// gives `aarch64-linux-gnu`, `x86_64-pc-windows-gnu` gives `x86_64-w64-mingw32`.
fn gnu_prefix(target: &str) -> String {
    if let Some(arch) = target.strip_suffix("-pc-windows-gnu") {
        return format!("{arch}-w64-mingw32");
    }
    let mut parts: Vec<&str> = target.split('-').collect();
    if parts.len() == 4 && parts[1] == "unknown" {
        parts.remove(1);
    }
    if let Some(arch) = parts.first_mut() {
        if arch.starts_with("riscv64") {
            *arch = "riscv64";
        } else if arch.starts_with("riscv32") {
            *arch = "riscv32";
        }
    }
    // Joined by hand: `join` of `&str`s is a generic the build script would
    // compile for this alone.
    let mut prefix = String::new();
    for part in &parts {
        prefix.push_str(part);
        prefix.push('-');
    }
    prefix.pop();
    prefix
}

/// Checks that the compiler can be started, and when it cannot, gives the
/// message that says what to install or choose.
pub fn check_compiler(toolchain: &Toolchain) -> Result<(), String> {
    let mut command = toolchain.command(&toolchain.compiler);
    // `--version` makes GCC and Clang print one line; `cl.exe` prints its
    // banner without one.
    if !toolchain.msvc {
        command.arg("--version");
    }
    let program = command.get_program().to_string_lossy().into_owned();
    let quiet = || std::process::Stdio::null();
    match command.stdout(quiet()).stderr(quiet()).status() {
        Ok(_) => Ok(()),
        Err(e) => Err(no_compiler(&format!("cannot run `{program}`: {e}"))),
    }
}

/// The message for a missing compiler. The versions are the oldest this
/// crate's engine was checked with (GCC, Clang, MinGW-w64), and for Apple
/// Clang and MSVC the first releases with every C++20 feature it uses
/// (MSVC's `/std:c++20` came with Visual Studio 2019 16.11).
fn no_compiler(cause: &str) -> String {
    format!(
        "vexo_derive: no C++ compiler found ({cause}).\n\
         It compiles its engine with a C++20 compiler: GCC 11 or later, Clang 13 or later (with\n\
         libstdc++ or libc++), MinGW-w64 GCC 12 or later; Apple Clang from Xcode 14 and MSVC from\n\
         Visual Studio 2019 16.11 on should work too. Install one (Debian, Ubuntu: `apt-get install\n\
         g++`) or choose one with CXX, for example: CXX=clang++ cargo build"
    )
}

/// The engine's entry points: the `extern "C"` functions the adapter calls
/// (engine/ffi/vexo_ffi.h, src/bridge.rs).
pub const ENTRY_POINTS: [&str; 2] = ["vexo_expand", "vexo_output_free"];

/// Checks that the objects just compiled make a plug-in that loads: each is
/// an object of machine code, together they define `entry_points`, they call
/// no sanitizer's or profiler's runtime, and the C++ runtime they need is the
/// one linked. Otherwise the error is the message that names the cause and
/// what to change.
///
/// The evidence is in the bytes, without reading the symbol tables: the
/// format's magic number, and the names the objects hold. ELF, Mach-O and
/// COFF objects keep each symbol's name whole in a string table, so a name
/// that is nowhere in the bytes is neither defined nor called.
pub fn check_objects(
    toolchain: &Toolchain,
    objects: &[PathBuf],
    entry_points: &[&str],
) -> Result<(), String> {
    let mut needles = entry_points.to_vec();
    needles.push(GCC_SLIM_LTO);
    needles.extend_from_slice(SANITIZER_RUNTIME);
    needles.extend_from_slice(PROFILER_RUNTIME);
    needles.extend_from_slice(CXX_RUNTIME);
    needles.extend_from_slice(&LIBRARIES);
    let mut names = Vec::new();
    for path in objects {
        let bytes = match std::fs::read(path) {
            Ok(bytes) => bytes,
            Err(e) => return Err(format!("vexo_derive: cannot read {}: {e}", path.display())),
        };
        if let Some(message) = unfit_object(toolchain, path, &bytes) {
            return Err(message);
        }
        find_names(&bytes, &needles, &mut names);
    }

    if !starting_with(&names, &[GCC_SLIM_LTO]).is_empty() {
        return Err(lto_message(
            toolchain,
            "GCC's LTO code, without machine code",
        ));
    }
    let (mut missing, mut count) = (String::new(), 0);
    for &entry in entry_points {
        if !starting_with(&names, &[entry]).contains(&entry) {
            missing.push_str(if count == 0 { "" } else { " and " });
            missing.push_str(entry);
            count += 1;
        }
    }
    if count > 0 {
        return Err(format!(
            "vexo_derive: the engine's objects do not define {} as machine code: the C++\n\
             compiler `{}` left {} out, and rustc would fail to load the plug-in. Check\n\
             that CXX names a C++20 compiler and that CXXFLAGS leave it making ordinary objects,\n\
             for example: CXX=g++ CXXFLAGS= cargo build",
            missing,
            toolchain.compiler.join(" "),
            if count == 1 { "it" } else { "them" },
        ));
    }

    let sanitizer = starting_with(&names, SANITIZER_RUNTIME);
    let profiler = starting_with(&names, PROFILER_RUNTIME);
    let cxx_runtime = starting_with(&names, CXX_RUNTIME);
    let libraries = starting_with(&names, &LIBRARIES);
    let libcxx = libraries.contains(&LIBRARIES[0]);
    let libstdcxx = libraries.len() > usize::from(libcxx);
    // `static=stdc++`, `dylib:+verbatim=c++`, `c++:renamed`: the library's
    // name, after the last `=` and before a `:` that follows it.
    let mut linked = toolchain.runtime.as_deref();
    if let Some(spec) = linked {
        let (mut start, mut end, mut at) = (0, spec.len(), 0);
        while at < spec.len() {
            match spec.as_bytes()[at] {
                b'=' => (start, end) = (at + 1, spec.len()),
                b':' if end == spec.len() => end = at,
                _ => {}
            }
            at += 1;
        }
        linked = spec.get(start..end);
    }
    let (cause, fix, calls) = if !sanitizer.is_empty() {
        let mut named = String::new();
        for flag in &toolchain.flags {
            if flag.starts_with("-fsanitize=") || flag.starts_with("/fsanitize=") {
                named.push_str(if named.is_empty() { " (" } else { " " });
                named.push_str(flag);
            }
        }
        if !named.is_empty() {
            named.push(')');
        }
        (
            format!(
                "the engine was compiled with a sanitizer{named}, whose runtime a\n\
                 compiler plug-in cannot carry"
            ),
            "Build it without the sanitizer: take -fsanitize= out of CXXFLAGS for this build.",
            sanitizer,
        )
    } else if !profiler.is_empty() {
        (
            "the engine was compiled for profiling or coverage (--coverage,\n\
             -fprofile-arcs, -fprofile-generate or -fprofile-instr-generate), whose runtime a\n\
             compiler plug-in does not link"
                .to_owned(),
            "Take the flag out of CXXFLAGS for this build.",
            profiler,
        )
    } else if cxx_runtime.is_empty() {
        return Ok(());
    } else if linked.is_none() {
        (
            "CXXSTDLIB is set empty, so no C++ runtime library is linked, but the\n\
             engine needs one"
                .to_owned(),
            "Unset CXXSTDLIB to link the default, or name the library the compiler uses:\n\
             CXXSTDLIB=stdc++ (libstdc++) or CXXSTDLIB=c++ (libc++).",
            cxx_runtime,
        )
    } else if linked == Some("stdc++") && libcxx && !libstdcxx {
        (
            "the engine was compiled against libc++, but the plug-in would link the C++\n\
             runtime `stdc++`"
                .to_owned(),
            "Set CXXSTDLIB=c++, or pass -stdlib=libc++ in CXX or CXXFLAGS, which makes the build\n\
             link libc++ itself.",
            cxx_runtime,
        )
    } else if linked == Some("c++") && libstdcxx && !libcxx {
        (
            "the engine was compiled against libstdc++, but the plug-in would link the C++\n\
             runtime `c++`"
                .to_owned(),
            "Set CXXSTDLIB=stdc++.",
            cxx_runtime,
        )
    } else {
        return Ok(());
    };
    // The first few names, shortest first, with how many more there are.
    let mut shown = String::new();
    for name in &calls[..calls.len().min(3)] {
        shown.push_str(if shown.is_empty() { "`" } else { ", `" });
        shown.push_str(name);
        shown.push('`');
    }
    if calls.len() > 3 {
        shown.push_str(&format!(" and {} more", calls.len() - 3));
    }
    Err(format!(
        "vexo_derive: {cause}: rustc would fail to load the plug-in.\n{fix}\n\
         (The engine's objects call {shown}.)"
    ))
}

/// Checks that the archiver, which reported success, wrote an archive that
/// holds `objects`: each member is the object's bytes after a 60-byte
/// header, so an archive shorter than that for each object, after its
/// 8-byte magic, lost one.
pub fn check_archive(
    toolchain: &Toolchain,
    archive: &Path,
    objects: &[PathBuf],
) -> Result<(), String> {
    let size = |path: &Path| match std::fs::metadata(path) {
        Ok(metadata) => metadata.len(),
        Err(_) => 0,
    };
    let mut members = 8;
    for object in objects {
        members += 60 + size(object);
    }
    if size(archive) >= members {
        return Ok(());
    }
    Err(format!(
        "vexo_derive: the archiver `{}` reported success, but the archive it wrote\n\
         is too short to hold the objects it was given: rustc would fail to link or load the\n\
         plug-in. Check that AR names a working archiver (ar, llvm-ar, lib.exe), or unset it.\n\
         (The archive: {}.)",
        toolchain.archiver.join(" "),
        archive.display()
    ))
}

/// The symbol GCC puts in an object of LTO code alone (not in a fat one).
const GCC_SLIM_LTO: &str = "__gnu_lto_slim";

/// The runtimes' entry points of the sanitizers, which only a program built
/// with them carries.
const SANITIZER_RUNTIME: &[&str] = &[
    "__asan_",
    "__hwasan_",
    "__msan_",
    "__tsan_",
    "__ubsan_",
    "__lsan_",
    "__dfsan_",
    "__sanitizer_",
    "__safestack_",
    "__memprof_",
];

/// The same of GCC's and LLVM's profiling runtimes.
const PROFILER_RUNTIME: &[&str] = &["__gcov_", "__llvm_profile_", "__llvm_gcov_"];

/// What only the C++ runtime defines: `operator new` and `delete`, and the
/// ABI's own.
const CXX_RUNTIME: &[&str] = &[
    "_Znw",
    "_Zna",
    "_ZdlPv",
    "_ZdaPv",
    "__cxa_",
    "__gxx_personality_",
    "__dynamic_cast",
];

/// The namespaces in mangled names of libc++ (`std::__1`), then libstdc++
/// (`std::__cxx11`, `__gnu_cxx`): which library's headers the objects used.
const LIBRARIES: [&str; 3] = ["St3__1", "St7__cxx11", "9__gnu_cxx"];

/// Adds to `names`, shortest first and once, what `bytes` hold of
/// `needles`: for a needle that starts with an underscore, the prefix of a
/// runtime's names, each name that starts with it; for any other (a whole
/// name, or a part of names), the needle. Only the places of underscores are
/// looked at: a needle without one, or with less than two bytes after its
/// first, is never found.
fn find_names(bytes: &[u8], needles: &[&str], names: &mut Vec<String>) {
    // Where each needle's first underscore is, past any place for a needle
    // not looked for (any more); and which bytes come first and second after
    // a needle's first underscore.
    let mut firsts = Vec::new();
    let mut follows = [[false; 256]; 2];
    for needle in needles {
        let needle = needle.as_bytes();
        let mut first = 0;
        while first < needle.len() && needle[first] != b'_' {
            first += 1;
        }
        if first + 2 < needle.len() {
            follows[0][usize::from(needle[first + 1])] = true;
            follows[1][usize::from(needle[first + 2])] = true;
            firsts.push(first);
        } else {
            firsts.push(usize::MAX);
        }
    }
    // A block without an underscore is passed over whole, by `contains`.
    let mut next = 0;
    for block in bytes.chunks(64) {
        if !block.contains(&b'_') {
            next += block.len();
            continue;
        }
        for &byte in block {
            next += 1;
            if byte != b'_'
                || next + 1 >= bytes.len()
                || !follows[0][usize::from(bytes[next])]
                || !follows[1][usize::from(bytes[next + 1])]
            {
                continue;
            }
            let here = next - 1;
            for i in 0..needles.len() {
                let (needle, first) = (needles[i].as_bytes(), firsts[i]);
                if first > here
                    || bytes[next] != needle[first + 1]
                    || !bytes[here - first..].starts_with(needle)
                {
                    continue;
                }
                let start = here - first;
                let mut end = start + needle.len();
                if needle[0] == b'_' {
                    let limit = bytes.len().min(start + 200);
                    while end < limit
                        && matches!(bytes[end], b'0'..=b'9' | b'A'..=b'Z' | b'a'..=b'z' | b'_' | b'.' | b'$')
                    {
                        end += 1;
                    }
                } else {
                    firsts[i] = usize::MAX;
                }
                let name = &bytes[start..end];
                let mut at = 0;
                while at < names.len() && names[at].as_bytes() != name {
                    at += 1;
                }
                if at < names.len() {
                    continue;
                }
                while at > 0 && names[at - 1].len() > name.len() {
                    at -= 1;
                }
                names.insert(at, String::from_utf8_lossy(name).into_owned());
            }
        }
    }
}

/// Those of `names` that start with one of `prefixes`.
fn starting_with<'a>(names: &'a [String], prefixes: &[&str]) -> Vec<&'a str> {
    let mut found = Vec::new();
    for name in names {
        for prefix in prefixes {
            if name.starts_with(prefix) {
                found.push(name.as_str());
                break;
            }
        }
    }
    found
}

/// The message for a file that is no object of machine code for rustc's
/// linker: empty, of LTO code alone, or of no format known here.
fn unfit_object(toolchain: &Toolchain, path: &Path, bytes: &[u8]) -> Option<String> {
    if bytes.starts_with(b"BC\xC0\xDE") || bytes.starts_with(b"\xDE\xC0\x17\x0B") {
        return Some(lto_message(toolchain, "LLVM bitcode"));
    }
    // An anonymous object: a big COFF object (`/bigobj`, `-mbig-obj`) or,
    // with any other class, a `/GL` one.
    let anonymous = bytes.starts_with(b"\0\0\xFF\xFF");
    if anonymous && (bytes.len() < 28 || bytes[12..28] != BIGOBJ_CLASS[..]) {
        return Some(lto_message(toolchain, "/GL code"));
    }
    // ELF, Mach-O (64-bit, 32-bit), big COFF, and COFF by its machine type:
    // x86, x86_64, ARM, ARM64, ARM64EC.
    let machine = match bytes {
        [low, high, ..] => u16::from(*high) << 8 | u16::from(*low),
        _ => 0,
    };
    if bytes.starts_with(b"\x7FELF")
        || bytes.starts_with(b"\xCF\xFA\xED\xFE")
        || bytes.starts_with(b"\xCE\xFA\xED\xFE")
        || anonymous
        || matches!(machine, 0x014C | 0x8664 | 0x01C0 | 0x01C4 | 0xAA64 | 0xA641)
    {
        return None;
    }
    let cause = match bytes.is_empty() {
        true => format!(
            "reported success but wrote an empty object ({})",
            path.display()
        ),
        false => format!(
            "wrote {}, which is not an ELF, Mach-O or COFF object (it starts with {:?})",
            path.display(),
            String::from_utf8_lossy(&bytes[..bytes.len().min(8)])
        ),
    };
    Some(format!(
        "vexo_derive: the C++ compiler {cause},\n\
         and rustc would fail to load the plug-in. Check that CXX names a working C++20 compiler\n\
         that makes objects for this machine (it is `{}`), for example:\n\
         CXX=g++ cargo build",
        toolchain.compiler.join(" ")
    ))
}

/// The class identifier of a big COFF object.
const BIGOBJ_CLASS: [u8; 16] = [
    0xC7, 0xA1, 0xBA, 0xD1, 0xEE, 0xBA, 0xA9, 0x4B, 0xAF, 0x20, 0xFA, 0xF6, 0x6A, 0xA4, 0xDC, 0xB8,
];

/// The message for objects of link-time-optimization code only. The build
/// already ends the flags with `-fno-lto` (`-GL-` for cl.exe), so the
/// compiler, or a wrapper of it, added LTO after them.
fn lto_message(toolchain: &Toolchain, what: &str) -> String {
    let off = match toolchain.flags.iter().any(|f| f == "-GL-") {
        true => "-GL-",
        false => "-fno-lto",
    };
    format!(
        "vexo_derive: the C++ compiler `{}` wrote link-time-optimization code ({what}),\n\
         not machine code, and rustc links the plug-in without the C++ compiler's link-time step:\n\
         it would fail to load. The build ends the compiler's flags with {off}, which this compiler\n\
         did not follow: make it compile with {off} (or -ffat-lto-objects), or choose a compiler\n\
         command that adds no LTO flag after the build's own.",
        toolchain.compiler.join(" ")
    )
}

/// Cargo's jobserver, as its build scripts get it: a pipe or a named FIFO
/// of tokens, one byte each. The build script holds one token without
/// asking; each further compiler that runs at once takes one from here and
/// gives it back when it ends.
pub struct Jobserver {
    read: File,
    write: File,
}

impl Jobserver {
    /// The jobserver named by `CARGO_MAKEFLAGS` (`--jobserver-auth=R,W` or
    /// `--jobserver-auth=fifo:PATH`), or `None` when there is none that can
    /// be used from here. The two descriptors of a pipe are opened anew
    /// through `/dev/fd`, which holds only open descriptors, and must be
    /// FIFOs, so that a descriptor that was closed and reused for a file is
    /// never read.
    pub fn from_env(env: Env) -> Option<Jobserver> {
        let flags = env("CARGO_MAKEFLAGS")?;
        // The last one counts, as for make.
        let auth = flags.split_whitespace().rev().find_map(|word| {
            word.strip_prefix("--jobserver-auth=")
                .or_else(|| word.strip_prefix("--jobserver-fds="))
        })?;
        if let Some(path) = auth.strip_prefix("fifo:") {
            return Jobserver::open(Path::new(path), Path::new(path));
        }
        let (read, write) = auth.split_once(',')?;
        let (read, write): (u32, u32) = (read.parse().ok()?, write.parse().ok()?);
        Jobserver::open(
            &Path::new("/dev/fd").join(read.to_string()),
            &Path::new("/dev/fd").join(write.to_string()),
        )
    }

    #[cfg(unix)]
    fn open(read: &Path, write: &Path) -> Option<Jobserver> {
        use std::os::unix::fs::FileTypeExt;
        let fifo = |path: &Path| std::fs::metadata(path).map_or(false, |m| m.file_type().is_fifo());
        if !fifo(read) || !fifo(write) {
            return None;
        }
        Some(Jobserver {
            read: File::open(read).ok()?,
            write: std::fs::OpenOptions::new().write(true).open(write).ok()?,
        })
    }

    /// Elsewhere (Windows names a semaphore) the units compile one at a time,
    /// on the token the build script holds.
    #[cfg(not(unix))]
    fn open(_read: &Path, _write: &Path) -> Option<Jobserver> {
        None
    }

    /// Waits for a token.
    fn acquire(&self) -> Option<u8> {
        let mut byte = [0u8];
        loop {
            match (&self.read).read(&mut byte) {
                Ok(1) => return Some(byte[0]),
                Ok(_) => return None,
                Err(e) if e.kind() == std::io::ErrorKind::Interrupted => continue,
                Err(_) => return None,
            }
        }
    }

    fn release(&self, token: u8) {
        // A failed write can only lose the token; there is nothing better to do.
        let _ = (&self.write).write_all(&[token]);
    }
}

/// What the workers share: the jobs not started yet, how many helpers wait
/// in the jobserver, and how many tokens the scheduler lent them to end.
struct Shared<J> {
    queue: Vec<J>,
    waiting: usize,
    lent: usize,
    done: bool,
}

/// Runs every job, at most `workers` at once: the first on the token the
/// build script holds, each other one on a token taken from `jobserver`
/// (without one, they run one at a time). Returns the jobs' errors.
///
/// Helpers wait for tokens in blocking reads. When the jobs are done, the
/// scheduler writes one token for each helper still waiting, so that each
/// wakes; a helper that wakes after that keeps the token it read instead of
/// giving it back. Either way every token read is matched by one written, so
/// none is lost or made up.
pub fn run_jobs<J: Send>(
    jobs: Vec<J>,
    workers: usize,
    jobserver: Option<&Jobserver>,
    run: &(dyn Fn(J) -> Result<(), String> + Sync),
) -> Vec<String> {
    let helpers = match jobserver {
        Some(_) => workers.min(jobs.len()).saturating_sub(1),
        None => 0,
    };
    let mut queue = jobs;
    queue.reverse();
    let shared = Mutex::new(Shared {
        queue,
        waiting: 0,
        lent: 0,
        done: false,
    });
    let finished = Condvar::new();
    let errors = Mutex::new(Vec::new());
    let record = |result: Result<(), String>| {
        if let Err(e) = result {
            errors.lock().unwrap().push(e);
        }
    };

    std::thread::scope(|scope| {
        for _ in 0..helpers {
            let jobserver = jobserver.expect("helpers run only with a jobserver");
            scope.spawn(|| loop {
                {
                    let mut state = shared.lock().unwrap();
                    if state.done || state.queue.is_empty() {
                        return;
                    }
                    state.waiting += 1;
                }
                let token = jobserver.acquire();
                let job = {
                    let mut state = shared.lock().unwrap();
                    state.waiting -= 1;
                    if state.lent > 0 {
                        // Woken at the end: this token stands for a lent one.
                        state.lent -= 1;
                        finished.notify_all();
                        return;
                    }
                    match token {
                        Some(_) => state.queue.pop(),
                        None => return,
                    }
                };
                let token = token.expect("a job runs only on a token");
                if let Some(job) = job {
                    record(run(job));
                }
                jobserver.release(token);
                finished.notify_all();
            });
        }

        // The build script's own token.
        loop {
            let job = shared.lock().unwrap().queue.pop();
            match job {
                Some(job) => record(run(job)),
                None => break,
            }
        }
        let mut state = shared.lock().unwrap();
        state.done = true;
        if let Some(jobserver) = jobserver {
            state.lent = state.waiting;
            for _ in 0..state.lent {
                jobserver.release(b'+');
            }
        }
        while state.lent > 0 {
            state = finished.wait(state).unwrap();
        }
    });
    errors.into_inner().unwrap()
}
