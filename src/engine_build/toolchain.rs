//! The compiler and archiver of the target, how to run them, and what to say
//! when there is no compiler.

use std::path::{Path, PathBuf};
use std::process::Command;

use super::target::{
    gnu_prefix, has, runtime_library, target_arch_flags, target_flags, target_var,
};
use super::Env;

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
    /// The flags of an optimized unit's compile, the environment's last.
    pub flags: Vec<String>,
    /// Where `flags` holds the optimization level, and the level of a unit
    /// that is not marked `optimized` (the same at an opt-level above 0).
    pub level_at: usize,
    pub plain_level: String,
    /// Whether the levels are the dev profile's (opt-level 0), which depend
    /// on the compiler's kind.
    dev: bool,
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
        let named_clang = has(&program_stem(program), "clang");

        let mut flags: Vec<String> = Vec::new();
        let level_at;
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
            level_at = flags.len();
            flags.push(if opt_level == "0" { "-O1" } else { "-O2" }.to_owned());
            if debug {
                flags.push("-Z7".to_owned());
            }
        } else {
            flags.push("-std=c++20".to_owned());
            level_at = flags.len();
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
        let mut toolchain = Toolchain {
            compiler,
            flags,
            level_at,
            plain_level: String::new(),
            dev: opt_level == "0",
            msvc,
            archiver,
            runtime,
            tool_env,
        };
        toolchain.set_levels(named_clang);
        toolchain
    }

    /// Sets the optimization levels for a compiler that is Clang (`clang`) or
    /// not. At opt-level 0, the level that costs least to compile for the
    /// speed it buys (bench/README.md, section 9): GCC `-Og` for every unit,
    /// since its `-O0` compiles only a few percent faster and runs six times
    /// slower; Clang `-Oz` (its `-Og` is `-O1`, whose inliner more than
    /// doubles the compile) and MSVC `/O1` for the code every expansion runs
    /// (engine/sources.txt's `# optimized:` sources), `-O0` or `/Od` for the
    /// rest. Other opt-levels apply to every unit.
    pub fn set_levels(&mut self, clang: bool) {
        let optimized = &mut self.flags[self.level_at];
        if !self.dev {
            self.plain_level = optimized.clone();
            return;
        }
        let (fast, plain) = match (self.msvc, clang) {
            (true, _) => ("-O1", "-Od"),
            (false, true) => ("-Oz", "-O0"),
            (false, false) => ("-Og", "-Og"),
        };
        *optimized = fast.to_owned();
        self.plain_level = plain.to_owned();
    }

    /// Whether the optimized sources and the others compile at different
    /// levels, as two units of their own ([`super::plugin_layout`]).
    pub fn splits_levels(&self) -> bool {
        self.flags[self.level_at] != self.plain_level
    }

    /// Whether one translation unit of every source compiles in less time
    /// than the units one after the other: with GCC in the dev profile,
    /// where every unit compiles at `-Og`; not with Clang or MSVC, whose
    /// unoptimized unit saves more than a second parse of the headers costs
    /// (bench/README.md, section 9), nor at other opt-levels, not measured.
    pub fn merges_units(&self) -> bool {
        self.dev && !self.msvc && !self.splits_levels()
    }

    /// The flags of a unit's compile.
    pub fn unit_flags(&self, optimized: bool) -> Vec<String> {
        let mut flags = self.flags.clone();
        if !optimized {
            flags[self.level_at] = self.plain_level.clone();
        }
        flags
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
    pub fn compile(&self, source: &Path, object: &Path, optimized: bool) -> Result<(), String> {
        // Warnings, if the flags of the environment ask for them.
        eprint!("{}", self.compile_quietly(source, object, optimized)?);
        Ok(())
    }

    /// `compile`, which returns the compiler's warnings instead of printing
    /// them.
    pub fn compile_quietly(
        &self,
        source: &Path,
        object: &Path,
        optimized: bool,
    ) -> Result<String, String> {
        let mut command = self.compile_command(source, object, optimized);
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

    /// The command that compiles `source`, of a unit marked `optimized` or
    /// not, to `object`.
    pub fn compile_command(&self, source: &Path, object: &Path, optimized: bool) -> Command {
        let mut command = self.command(&self.compiler);
        command.args(self.unit_flags(optimized));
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

    pub(super) fn command(&self, words: &[String]) -> Command {
        let mut command = Command::new(&words[0]);
        command.args(&words[1..]);
        command.envs(self.tool_env.iter().map(|(k, v)| (k, v)));
        command
    }
}

/// The words of a command variable. A value that names an existing file is
/// one word, so that a path with spaces (`C:\Program Files\LLVM\bin\clang++.exe`)
/// stays whole; otherwise words are split at white space.
pub(super) fn command_words(value: &str) -> Vec<String> {
    let value = value.trim();
    if Path::new(value).is_file() {
        return vec![value.to_owned()];
    }
    value.split_whitespace().map(str::to_owned).collect()
}

/// `/usr/bin/clang++-14` gives `clang++-14`, `C:\VS\cl.exe` gives `cl`.
pub(super) fn program_stem(program: &str) -> String {
    let name = program.rsplit(['/', '\\']).next().unwrap_or(program);
    name.strip_suffix(".exe").unwrap_or(name).to_owned()
}

/// Checks that the compiler can be started, and when it cannot, gives the
/// message that says what to install or choose. Its `--version` also says
/// whether it is Clang, whatever its name (`c++` is Clang on macOS and the
/// BSDs), which sets the optimization levels.
pub fn check_compiler(toolchain: &mut Toolchain) -> Result<(), String> {
    let mut command = toolchain.command(&toolchain.compiler);
    // `--version` makes GCC and Clang print one line; `cl.exe` prints its
    // banner without one.
    if !toolchain.msvc {
        command.arg("--version");
    }
    let program = command.get_program().to_string_lossy().into_owned();
    command.stdin(std::process::Stdio::null());
    match command.output() {
        Ok(output) => {
            if !toolchain.msvc {
                let said = String::from_utf8_lossy(&output.stdout);
                let first = said.lines().next().unwrap_or("");
                toolchain.set_levels(has(first, "clang"));
            }
            Ok(())
        }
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
