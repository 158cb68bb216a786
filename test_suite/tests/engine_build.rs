//! The build script's choices for each kind of target: compiler, flags, C++
//! runtime library and archiver, with and without the variables a user sets;
//! and its use of cargo's jobserver. Each case hands the build module one
//! environment, as cargo gives it to the build script of a proc-macro (built
//! for the host, so the target is the host).

// build.rs uses the parts these tests do not (the compile itself).
#[allow(dead_code)]
#[path = "../../src/engine_build/mod.rs"]
mod engine_build;

use engine_build::{Found, Toolchain};
use std::path::{Path, PathBuf};

struct Case {
    target: &'static str,
    vars: &'static [(&'static str, &'static str)],
    /// The compiler's command line before the flags.
    compiler: &'static [&'static str],
    /// Flags that must be there, and flags that must not, in the compile of
    /// a unit marked `optimized`.
    with: &'static [&'static str],
    without: &'static [&'static str],
    /// The optimization level of a unit that is not marked `optimized`.
    plain: &'static str,
    runtime: Option<&'static str>,
    archiver: &'static [&'static str],
    archive: &'static str,
}

const LINUX: &str = "x86_64-unknown-linux-gnu";
const MUSL: &str = "x86_64-unknown-linux-musl";
const MSVC: &str = "x86_64-pc-windows-msvc";
const MINGW: &str = "x86_64-pc-windows-gnu";
const MAC: &str = "aarch64-apple-darwin";
const INTEL_MAC: &str = "x86_64-apple-darwin";
const FREEBSD: &str = "x86_64-unknown-freebsd";

/// Where the fake Visual Studio installation keeps its tools.
const VS_BIN: &str = "C:/VS/bin/Hostx64/x64";

const BASE: Case = Case {
    target: LINUX,
    vars: &[],
    compiler: &["c++"],
    with: &[],
    without: &[],
    plain: "-Og",
    runtime: Some("stdc++"),
    archiver: &["ar"],
    archive: "libvexo_engine.a",
};

const MSVC_BASE: Case = Case {
    target: MSVC,
    compiler: &["C:/VS/bin/Hostx64/x64/cl.exe"],
    runtime: None,
    archiver: &["C:/VS/bin/Hostx64/x64/lib.exe"],
    archive: "vexo_engine.lib",
    plain: "-Od",
    ..BASE
};

#[rustfmt::skip]
const CASES: &[Case] = &[
    // linux-gnu: the default, then each variable. A target-suffixed variable
    // wins over the plain one; the flags of every form add up, the most
    // specific last.
    Case {
        with: &["-std=c++20", "-Og", "-fPIC", "-ffunction-sections", "-g0", "-m64", "-I/engine-root"],
        without: &["-w"], ..BASE
    },
    // In the dev profile, the level that costs the compiler least for its
    // speed: GCC -Og for every unit, Clang -Oz for the optimized unit and -O0
    // for the rest; other opt-levels for every unit.
    Case {
        vars: &[("OPT_LEVEL", "3"), ("DEBUG", "true")], with: &["-O3", "-g"], without: &["-Og", "-g0"],
        plain: "-O3", ..BASE
    },
    Case { vars: &[("OPT_LEVEL", "z")], with: &["-Os"], plain: "-Os", ..BASE },
    Case {
        vars: &[("CXX", "ccache clang++"), ("CXXFLAGS", "-stdlib=libc++")], compiler: &["ccache", "clang++"],
        with: &["-stdlib=libc++", "-std=c++20", "-Oz"], without: &["-Og"], plain: "-O0", runtime: Some("c++"), ..BASE
    },
    Case {
        vars: &[("CXX", "clang++-14"), ("OPT_LEVEL", "1")], compiler: &["clang++-14"], with: &["-O1"],
        plain: "-O1", ..BASE
    },
    Case { vars: &[("CXXFLAGS", "-stdlib=libc++ -stdlib=libstdc++")], runtime: Some("stdc++"), ..BASE },
    Case {
        vars: &[("CXX", "clang++ -stdlib=libc++")], compiler: &["clang++", "-stdlib=libc++"], plain: "-O0",
        runtime: Some("c++"), ..BASE
    },
    Case { vars: &[("RUSTC_WRAPPER", "/opt/bin/sccache")], compiler: &["/opt/bin/sccache", "c++"], ..BASE },
    Case {
        vars: &[("RUSTC_WRAPPER", "sccache"), ("CXX", "ccache g++")], compiler: &["ccache", "g++"], ..BASE
    },
    Case { vars: &[("RUSTC_WRAPPER", "/opt/bin/clippy-driver")], compiler: &["c++"], ..BASE },
    Case {
        vars: &[("CXX", "clang++"), ("CXX_x86_64-unknown-linux-gnu", "g++-12"),
                ("CXXFLAGS", "-DPLAIN"), ("CXXFLAGS_x86_64_unknown_linux_gnu", "-DSUFFIXED")],
        compiler: &["g++-12"], with: &["-DPLAIN", "-DSUFFIXED"], ..BASE
    },
    Case { vars: &[("HOST_CXX", "clang++"), ("CXX", "g++")], compiler: &["clang++"], plain: "-O0", ..BASE },
    Case { vars: &[("CXX", "  ")], compiler: &["c++"], ..BASE },
    Case { vars: &[("CXXSTDLIB", "c++")], runtime: Some("c++"), ..BASE },
    Case { vars: &[("CXXSTDLIB", "")], runtime: None, ..BASE },
    Case {
        vars: &[("CXXFLAGS", "-stdlib=libc++"), ("CXXSTDLIB_x86_64_unknown_linux_gnu", "stdc++")],
        runtime: Some("stdc++"), ..BASE
    },
    Case { vars: &[("AR", "llvm-ar")], archiver: &["llvm-ar"], ..BASE },
    // linux-musl
    Case { target: MUSL, with: &["-std=c++20", "-fPIC"], ..BASE },
    Case { target: MUSL, vars: &[("CXX", "musl-g++")], compiler: &["musl-g++"], ..BASE },
    // windows-msvc: cl.exe from the Visual Studio installation (no developer
    // prompt), the C runtime after crt-static, exceptions on, no C++ runtime
    // library of its own, lib.exe.
    Case {
        with: &["-nologo", "-std:c++20", "-EHsc", "-MD", "-O1", "-I/engine-root"],
        without: &["-MT", "-Og", "-Od", "-fPIC", "-std=c++20"], ..MSVC_BASE
    },
    Case {
        vars: &[("CARGO_CFG_TARGET_FEATURE", "crt-static,sse2"), ("OPT_LEVEL", "2"), ("DEBUG", "1")],
        with: &["-MT", "-O2", "-Z7"], without: &["-MD"], plain: "-O2", ..MSVC_BASE
    },
    Case { vars: &[("CXX", "clang-cl")], compiler: &["clang-cl"], with: &["-EHsc", "-MD", "-O1"], ..MSVC_BASE },
    Case {
        vars: &[("CXX", "sccache cl.exe"), ("AR", "llvm-lib")], compiler: &["sccache", "cl.exe"],
        with: &["-EHsc"], archiver: &["llvm-lib"], ..MSVC_BASE
    },
    Case { vars: &[("CXXSTDLIB", "msvcprt")], runtime: Some("msvcprt"), ..MSVC_BASE },
    // windows-gnu (MinGW): no -fPIC, libstdc++; the MinGW names when
    // cross-compiling from another host.
    Case { target: MINGW, compiler: &["g++"], with: &["-std=c++20", "-Og", "-m64"], without: &["-fPIC"], ..BASE },
    Case {
        target: MINGW, vars: &[("HOST", LINUX)], compiler: &["x86_64-w64-mingw32-g++"],
        archiver: &["x86_64-w64-mingw32-ar"], ..BASE
    },
    Case {
        target: MINGW, vars: &[("HOST", LINUX), ("TARGET_CXX", "clang++"), ("HOST_CXX", "g++")],
        compiler: &["clang++"], with: &["-Oz"], plain: "-O0", archiver: &["x86_64-w64-mingw32-ar"], ..BASE
    },
    // apple: libc++, the architecture, the deployment target (rustc's default
    // when the variable is unset).
    Case {
        target: MAC, with: &["-arch", "arm64", "-mmacosx-version-min=11.0", "-std=c++20", "-fPIC"],
        runtime: Some("c++"), ..BASE
    },
    Case {
        target: INTEL_MAC, vars: &[("MACOSX_DEPLOYMENT_TARGET", "12.3")],
        with: &["-arch", "x86_64", "-mmacosx-version-min=12.3"], without: &["-mmacosx-version-min=10.12"],
        runtime: Some("c++"), ..BASE
    },
    Case { target: MAC, vars: &[("CXXSTDLIB", "c++abi")], runtime: Some("c++abi"), ..BASE },
    // freebsd: libc++ by default, what CXXSTDLIB names otherwise.
    Case { target: FREEBSD, with: &["-fPIC", "-std=c++20"], runtime: Some("c++"), ..BASE },
    Case { target: FREEBSD, vars: &[("CXXSTDLIB", "stdc++")], runtime: Some("stdc++"), ..BASE },
];

/// The environment of a case: cargo's variables for a host build, then the
/// case's own, which override them.
fn environment(case: &Case) -> Vec<(String, String)> {
    let mut vars: Vec<(String, String)> = vec![
        ("TARGET".into(), case.target.into()),
        ("HOST".into(), case.target.into()),
        ("OPT_LEVEL".into(), "0".into()),
        ("DEBUG".into(), "false".into()),
    ];
    vars.extend(case.vars.iter().map(|&(k, v)| (k.to_owned(), v.to_owned())));
    vars
}

/// A Visual Studio installation that has every tool.
fn fake_visual_studio(tool: &str) -> Option<Found> {
    Some(Found {
        path: PathBuf::from(format!("{VS_BIN}/{tool}")),
        env: vec![("INCLUDE".into(), "C:/VS/include".into())],
    })
}

/// The ways the toolchain for `case` differs from what it expects.
fn check(case: &Case) -> Vec<String> {
    let vars = environment(case);
    let env = |name: &str| {
        vars.iter()
            .rev()
            .find(|(k, _)| k == name)
            .map(|(_, v)| v.clone())
    };
    let toolchain = Toolchain::new(&env, Path::new("/engine-root"), &fake_visual_studio);

    let flags = &toolchain.flags;
    let mut faults: Vec<String> = Vec::new();
    for flag in case
        .with
        .iter()
        .filter(|&&flag| !flags.iter().any(|f| f == flag))
    {
        faults.push(format!("missing {flag} in {flags:?}"));
    }
    for flag in case
        .without
        .iter()
        .filter(|&&flag| flags.iter().any(|f| f == flag))
    {
        faults.push(format!("unwanted {flag} in {flags:?}"));
    }
    let plain = &toolchain.unit_flags(false)[toolchain.level_at];
    if plain != case.plain {
        faults.push(format!(
            "level of a plain unit: got {plain}, want {}",
            case.plain
        ));
    }
    let compared = [
        (
            "compiler",
            format!("{:?}", toolchain.compiler),
            format!("{:?}", case.compiler),
        ),
        (
            "runtime library",
            format!("{:?}", toolchain.runtime),
            format!("{:?}", case.runtime),
        ),
        (
            "archiver",
            format!("{:?}", toolchain.archiver),
            format!("{:?}", case.archiver),
        ),
        (
            "archive",
            toolchain.archive_name().to_owned(),
            case.archive.to_owned(),
        ),
    ];
    for (what, got, want) in compared {
        if got != want {
            faults.push(format!("{what}: got {got}, want {want}"));
        }
    }
    faults
}

#[test]
fn choices_per_target() {
    let failures: Vec<String> = CASES
        .iter()
        .filter_map(|case| {
            let faults = check(case);
            (!faults.is_empty()).then(|| {
                format!(
                    "{} {:?}:\n  {}",
                    case.target,
                    case.vars,
                    faults.join("\n  ")
                )
            })
        })
        .collect();
    assert!(
        failures.is_empty(),
        "{} of {} cases:\n{}",
        failures.len(),
        CASES.len(),
        failures.join("\n")
    );
}

#[test]
fn commands_as_run() {
    let env = |name: &str| match name {
        "TARGET" | "HOST" => Some(MSVC.to_owned()),
        _ => None,
    };
    let msvc = Toolchain::new(&env, Path::new("/root"), &fake_visual_studio);
    let compile = msvc.compile_command(Path::new("out/u.cpp"), Path::new("out/u.obj"), true);
    let args: Vec<_> = compile
        .get_args()
        .map(|a| a.to_string_lossy().into_owned())
        .collect();
    assert_eq!(
        &args[args.len() - 3..],
        ["-Foout/u.obj", "-c", "out/u.cpp"],
        "{args:?}"
    );
    // The Visual Studio variables reach both tools.
    let archive = msvc.archive_command(
        Path::new("out/vexo_engine.lib"),
        &[PathBuf::from("out/u.obj")],
    );
    for command in [&compile, &archive] {
        let vars: Vec<_> = command
            .get_envs()
            .map(|(k, v)| (k.to_owned(), v.map(|v| v.to_owned())))
            .collect();
        assert!(vars
            .iter()
            .any(|(k, v)| k == "INCLUDE" && v.as_deref() == Some("C:/VS/include".as_ref())));
    }
    let args: Vec<_> = archive
        .get_args()
        .map(|a| a.to_string_lossy().into_owned())
        .collect();
    assert_eq!(args, ["-nologo", "-out:out/vexo_engine.lib", "out/u.obj"]);
    assert_eq!(msvc.object_name("parse"), "vexo_parse.obj");

    let env = |name: &str| match name {
        "TARGET" | "HOST" => Some(LINUX.to_owned()),
        "CXX" => Some("ccache g++".to_owned()),
        _ => None,
    };
    let gnu = Toolchain::new(&env, Path::new("/root"), &|_| None);
    let compile = gnu.compile_command(Path::new("u.cpp"), Path::new("u.o"), true);
    assert_eq!(compile.get_program(), "ccache");
    let args: Vec<_> = compile
        .get_args()
        .map(|a| a.to_string_lossy().into_owned())
        .collect();
    assert_eq!(args.first().map(String::as_str), Some("g++"));
    assert_eq!(&args[args.len() - 4..], ["-o", "u.o", "-c", "u.cpp"]);
    let archive = gnu.archive_command(Path::new("libvexo_engine.a"), &[PathBuf::from("u.o")]);
    let args: Vec<_> = archive
        .get_args()
        .map(|a| a.to_string_lossy().into_owned())
        .collect();
    assert_eq!(args, ["crs", "libvexo_engine.a", "u.o"]);
}

#[test]
fn units_of_the_source_list() {
    let root = Path::new(env!("CARGO_MANIFEST_DIR")).parent().unwrap();
    let listed = std::fs::read_to_string(root.join("engine/sources.txt")).unwrap();
    let units = engine_build::plugin_units(&listed).unwrap();
    assert!(units.len() >= 2, "the units compile side by side");
    for file in units.iter().flat_map(|unit| &unit.files) {
        assert!(root.join(file).is_file(), "{file} is listed but missing");
        assert!(
            !file.contains("printer") && !file.contains("scan"),
            "{file} is for the tools only"
        );
    }

    // Where the levels differ: the code every expansion runs in one
    // optimized unit, the rest in one other, every listed source once.
    let split = engine_build::plugin_layout(&listed, true).unwrap();
    let shape: Vec<(&str, bool)> = split
        .iter()
        .map(|u| (u.name.as_str(), u.optimized))
        .collect();
    assert_eq!(shape, [("core", true), ("rest", false)]);
    let mut all: Vec<&String> = units.iter().flat_map(|u| &u.files).collect();
    let mut again: Vec<&String> = split.iter().flat_map(|u| &u.files).collect();
    all.sort();
    again.sort();
    assert_eq!(all, again);
    assert!(split[0].files.iter().any(|f| f.ends_with("lexer.cpp")));

    let sample = "# a comment\n# unit: a\nx.cpp\nw.cpp\n\n# unit: empty\n# unit: b\ny.cpp\nz.cpp\n\
                  # optimized: z.cpp\n# optimized: x.cpp\n# tools only\nt.cpp\n# optimized: t.cpp\n";
    let shape = |units: Vec<engine_build::Unit>| -> Vec<(String, bool, Vec<String>)> {
        units
            .into_iter()
            .map(|u| (u.name, u.optimized, u.files))
            .collect()
    };
    let owned = |names: &[&str]| -> Vec<String> { names.iter().map(|n| n.to_string()).collect() };
    assert_eq!(
        shape(engine_build::plugin_units(sample).unwrap()),
        [
            ("a".to_owned(), true, owned(&["x.cpp", "w.cpp"])),
            ("b".to_owned(), true, owned(&["y.cpp", "z.cpp"]))
        ]
    );
    assert_eq!(
        shape(engine_build::plugin_layout(sample, true).unwrap()),
        [
            ("core".to_owned(), true, owned(&["x.cpp", "z.cpp"])),
            ("rest".to_owned(), false, owned(&["w.cpp", "y.cpp"]))
        ]
    );
    let error = engine_build::plugin_layout("# unit: a\nx.cpp\n# optimized: y.cpp\n", true)
        .err()
        .unwrap();
    assert!(
        error.contains("`y.cpp` is marked optimized but not listed"),
        "{error}"
    );
    let error = engine_build::plugin_units("orphan.cpp\n# unit: a\n")
        .err()
        .unwrap();
    assert!(
        error.contains("`orphan.cpp` comes before the first `# unit:` line"),
        "{error}"
    );
}

/// A compiler whose name does not say that it is Clang (`c++` on macOS) gets
/// Clang's levels once its `--version` says so, and a `clang++` that is
/// another compiler gets GCC's.
#[cfg(unix)]
#[test]
fn the_levels_follow_what_the_compiler_says_it_is() {
    use std::os::unix::fs::PermissionsExt;
    let dir = std::env::temp_dir().join(format!("vexo-levels-{}", std::process::id()));
    std::fs::create_dir_all(&dir).unwrap();
    for (name, says, levels) in [
        (
            "c++",
            "Apple clang version 15.0.0 (clang-1500.3.9.4)",
            ("-Oz", "-O0"),
        ),
        ("cc-wrapper", "FreeBSD clang version 16.0.6", ("-Oz", "-O0")),
        ("clang++", "g++ (GCC) 13.2.0", ("-Og", "-Og")),
        ("g++", "g++ (Debian 12.2.0-14) 12.2.0", ("-Og", "-Og")),
    ] {
        let program = dir.join(name);
        std::fs::write(&program, format!("#!/bin/sh\necho '{says}'\n")).unwrap();
        std::fs::set_permissions(&program, std::fs::Permissions::from_mode(0o755)).unwrap();
        // Until it runs: a process forked by another test while the file was
        // open for writing keeps it busy (ETXTBSY) until that process execs.
        while let Err(e) = std::process::Command::new(&program).output() {
            assert_eq!(e.raw_os_error(), Some(26), "{name}: {e}");
            std::thread::sleep(std::time::Duration::from_millis(10));
        }
        let cxx = program.display().to_string();
        let env = |var: &str| match var {
            "TARGET" | "HOST" => Some(LINUX.to_owned()),
            "OPT_LEVEL" => Some("0".to_owned()),
            "CXX" => Some(cxx.clone()),
            _ => None,
        };
        let mut toolchain = Toolchain::new(&env, Path::new("/root"), &|_| None);
        assert_eq!(
            engine_build::check_compiler(&mut toolchain),
            Ok(()),
            "{name}"
        );
        let plain = toolchain.unit_flags(false);
        let got = (
            toolchain.flags[toolchain.level_at].as_str(),
            plain[toolchain.level_at].as_str(),
        );
        assert_eq!(got, levels, "{name} says {says}");
        assert_eq!(toolchain.splits_levels(), levels.0 != levels.1, "{name}");
        assert_eq!(toolchain.merges_units(), levels.0 == levels.1, "{name}");
    }
    let _ = std::fs::remove_dir_all(&dir);
}

#[test]
fn a_missing_compiler_is_named_with_what_to_do() {
    let probe = |cxx: Option<&str>| {
        let env = |name: &str| match name {
            "TARGET" | "HOST" => Some(env!("VEXO_BUILD_TARGET").to_owned()),
            "CXX" => cxx.map(str::to_owned),
            _ => None,
        };
        engine_build::check_compiler(&mut Toolchain::new(&env, Path::new("/root"), &|_| None))
    };
    // The compiler this test suite was built with is there (CXX as the build had it).
    assert_eq!(probe(std::env::var("CXX").ok().as_deref()), Ok(()));
    let message = probe(Some("no-such-compiler++")).unwrap_err();
    let first = message.lines().next().unwrap_or_default();
    assert!(
        first.contains("no C++ compiler") && first.contains("no-such-compiler++"),
        "{message}"
    );
    for needed in [
        "C++20",
        "GCC 11",
        "Clang 13",
        "MSVC",
        "apt-get install",
        "CXX=clang++",
    ] {
        assert!(
            message.contains(needed),
            "`{needed}` missing from:\n{message}"
        );
    }
}

/// The jobserver's rules, on a named FIFO holding `tokens` tokens: at most
/// one job more than the tokens at once, every job run, and every token back
/// at the end, also when no token ever comes.
#[cfg(unix)]
#[test]
fn jobs_take_and_give_back_the_jobserver_tokens() {
    use std::io::{Read, Write};
    use std::sync::atomic::{AtomicUsize, Ordering};

    let dir = std::env::temp_dir().join(format!("vexo-jobserver-{}", std::process::id()));
    std::fs::create_dir_all(&dir).unwrap();
    for (tokens, workers) in [(0usize, 4usize), (1, 4), (2, 8), (3, 1)] {
        let fifo = dir.join(format!("fifo-{tokens}-{workers}"));
        let made = std::process::Command::new("mkfifo")
            .arg(&fifo)
            .status()
            .unwrap();
        assert!(made.success());
        // Held open for reading and writing, so that neither end blocks.
        let mut pool = std::fs::OpenOptions::new()
            .read(true)
            .write(true)
            .open(&fifo)
            .unwrap();
        pool.write_all(&vec![b'|'; tokens]).unwrap();
        let flags = format!("-j --jobserver-auth=fifo:{}", fifo.display());
        let env = |name: &str| (name == "CARGO_MAKEFLAGS").then(|| flags.clone());
        let jobserver = engine_build::Jobserver::from_env(&env).expect("the FIFO is a jobserver");

        let (running, most, ran) = (
            AtomicUsize::new(0),
            AtomicUsize::new(0),
            AtomicUsize::new(0),
        );
        let errors = engine_build::run_jobs(
            (0..6).collect(),
            None,
            workers,
            Some(&jobserver),
            &|job: u32| {
                let now = running.fetch_add(1, Ordering::SeqCst) + 1;
                most.fetch_max(now, Ordering::SeqCst);
                std::thread::sleep(std::time::Duration::from_millis(30));
                running.fetch_sub(1, Ordering::SeqCst);
                ran.fetch_add(1, Ordering::SeqCst);
                if job == 4 {
                    Err("job 4 failed".to_owned())
                } else {
                    Ok(())
                }
            },
        );
        assert_eq!(errors, ["job 4 failed"]);
        assert_eq!(ran.load(Ordering::SeqCst), 6);
        let most = most.load(Ordering::SeqCst);
        let allowed = (tokens + 1).min(workers);
        assert!(
            most <= allowed,
            "{most} jobs at once on {tokens} tokens and {workers} workers"
        );
        if tokens > 0 && workers > 1 {
            assert!(most >= 2, "no job ran beside another on {tokens} tokens");
        }
        // What is left in the pool, up to a marker written after it.
        pool.write_all(b"$").unwrap();
        let mut left = Vec::new();
        let mut byte = [0u8];
        while pool.read_exact(&mut byte).is_ok() && byte[0] != b'$' {
            left.push(byte[0]);
        }
        assert_eq!(left.len(), tokens, "tokens left in the pool: {left:?}");
    }
    std::fs::remove_dir_all(&dir).ok();
}

/// With one job that does what all do: the jobs run when a helper gets a
/// token within the grace, that one job alone when none comes in time or
/// there is no jobserver, and every token is back in the pool afterwards,
/// also one that comes too late (while the one job runs).
#[cfg(unix)]
#[test]
fn one_job_instead_where_no_token_is_free() {
    use std::io::{Read, Write};
    use std::sync::Mutex;
    use std::time::Duration;

    let dir = std::env::temp_dir().join(format!("vexo-instead-{}", std::process::id()));
    std::fs::create_dir_all(&dir).unwrap();
    // (tokens in the pool, tokens given back by another job meanwhile, what runs)
    for (tokens, late, ran) in [
        (0usize, 0usize, vec![9]),
        (1, 0, vec![1, 2]),
        (2, 0, vec![1, 2]),
        (0, 1, vec![9]),
    ] {
        let fifo = dir.join(format!("fifo-{tokens}-{late}"));
        assert!(std::process::Command::new("mkfifo")
            .arg(&fifo)
            .status()
            .unwrap()
            .success());
        let mut pool = std::fs::OpenOptions::new()
            .read(true)
            .write(true)
            .open(&fifo)
            .unwrap();
        pool.write_all(&vec![b'|'; tokens]).unwrap();
        let flags = format!("--jobserver-auth=fifo:{}", fifo.display());
        let env = |name: &str| (name == "CARGO_MAKEFLAGS").then(|| flags.clone());
        let jobserver = engine_build::Jobserver::from_env(&env).unwrap();
        // Long enough for a loaded machine where a token waits: the wait ends
        // as soon as a helper reads one.
        let grace = Duration::from_millis(if tokens > 0 { 10_000 } else { 50 });
        let done = Mutex::new(Vec::new());
        let errors = engine_build::run_jobs(
            vec![1u32, 2],
            Some((9, grace)),
            2,
            Some(&jobserver),
            &|job| {
                if job == 9 {
                    (&pool).write_all(&vec![b'|'; late]).unwrap();
                    std::thread::sleep(Duration::from_millis(50));
                }
                done.lock().unwrap().push(job);
                Ok(())
            },
        );
        assert!(errors.is_empty());
        let mut done = done.into_inner().unwrap();
        done.sort();
        assert_eq!(done, ran, "{tokens} tokens, {late} late");
        pool.write_all(b"$").unwrap();
        let mut left = Vec::new();
        let mut byte = [0u8];
        while pool.read_exact(&mut byte).is_ok() && byte[0] != b'$' {
            left.push(byte[0]);
        }
        assert_eq!(
            left.len(),
            tokens + late,
            "{tokens} tokens, {late} late: {left:?}"
        );
    }
    let done = Mutex::new(Vec::new());
    let errors =
        engine_build::run_jobs(vec![1u32, 2], Some((9, Duration::ZERO)), 2, None, &|job| {
            done.lock().unwrap().push(job);
            Ok(())
        });
    assert!(errors.is_empty());
    assert_eq!(done.into_inner().unwrap(), [9], "without a jobserver");
    std::fs::remove_dir_all(&dir).ok();
}

/// Where no second job can start, a GCC build compiles every unit as one
/// translation unit, so their sources must not clash there either (their
/// anonymous namespaces share one scope): the plug-in's sources compile as
/// one unit with the compiler this suite was built with.
#[test]
fn the_units_compile_as_one() {
    let root = Path::new(env!("CARGO_MANIFEST_DIR")).parent().unwrap();
    let listed = std::fs::read_to_string(root.join("engine/sources.txt")).unwrap();
    let mut text = String::new();
    for unit in engine_build::plugin_units(&listed).unwrap() {
        for file in &unit.files {
            text.push_str(&format!("#include \"{}\"\n", root.join(file).display()));
        }
    }
    let dir = std::env::temp_dir().join(format!("vexo-one-unit-{}", std::process::id()));
    std::fs::create_dir_all(&dir).unwrap();
    let source = dir.join("all.cpp");
    std::fs::write(&source, text).unwrap();
    let cxx = std::env::var("CXX").unwrap_or_else(|_| "c++".to_owned());
    let mut words = cxx.split_whitespace();
    let output = std::process::Command::new(words.next().unwrap())
        .args(words)
        .args(["-std=c++20", "-fsyntax-only"])
        .arg(format!("-I{}", root.display()))
        .arg(&source)
        .output()
        .unwrap();
    assert!(
        output.status.success(),
        "{}",
        String::from_utf8_lossy(&output.stderr)
    );
    std::fs::remove_dir_all(&dir).ok();
}

#[test]
fn without_a_jobserver_jobs_run_one_at_a_time() {
    use std::sync::atomic::{AtomicUsize, Ordering};
    let (running, most) = (AtomicUsize::new(0), AtomicUsize::new(0));
    let errors = engine_build::run_jobs((0..4).collect(), None, 8, None, &|_job: u32| {
        most.fetch_max(running.fetch_add(1, Ordering::SeqCst) + 1, Ordering::SeqCst);
        std::thread::sleep(std::time::Duration::from_millis(10));
        running.fetch_sub(1, Ordering::SeqCst);
        Ok(())
    });
    assert!(errors.is_empty());
    assert_eq!(most.load(Ordering::SeqCst), 1);
}

/// What the objects of the engine must be for the plug-in to load, on
/// objects made here by the machine's compilers: each case names the
/// objects, the build's variables, and what the message must say (nothing
/// when the objects make a plug-in that loads).
mod objects {
    use super::engine_build::{self, Toolchain};
    use std::path::{Path, PathBuf};
    use std::process::Command;

    /// The entry points with a call into the C++ runtime (`operator new`).
    const ENGINE: &str = "extern \"C\" void* vexo_expand() { return new int(1); }\n\
                          extern \"C\" void vexo_output_free(void* p) { delete (int*)p; }\n";
    /// The entry points, calling nothing.
    const PLAIN: &str = "extern \"C\" void* vexo_expand() { return 0; }\n\
                         extern \"C\" void vexo_output_free(void*) {}\n";
    /// Each entry point alone, as when two units hold one each.
    const EXPAND: &str = "extern \"C\" void* vexo_expand() { return new int(1); }\n";
    const FREE: &str = "extern \"C\" void vexo_output_free(void* p) { delete (int*)p; }\n";
    /// A call into libstdc++ or libc++ by name.
    const STRINGS: &str = "#include <string>\n\
                           extern \"C\" void* vexo_expand() { return new std::string(\"abc\"); }\n\
                           extern \"C\" void vexo_output_free(void* p) { delete (std::string*)p; }\n";

    /// Whether every program of `tools` is on PATH. When one is not, the
    /// test says which and is skipped, unless VEXO_TOOL_TESTS=run (set where
    /// they are installed), where a missing one fails it.
    fn tools_on_path(test: &str, tools: &[&str]) -> bool {
        use std::io::Write as _;
        let path = std::env::var_os("PATH").unwrap_or_default();
        let missing: Vec<&str> = tools
            .iter()
            .copied()
            .filter(|tool| {
                let file = format!("{tool}{}", std::env::consts::EXE_SUFFIX);
                !std::env::split_paths(&path).any(|dir| dir.join(&file).is_file())
            })
            .collect();
        if missing.is_empty() {
            return true;
        }
        let message = format!("{test}: skipped: {} not on PATH", missing.join(", "));
        let required = matches!(std::env::var("VEXO_TOOL_TESTS").as_deref(), Ok("run"));
        assert!(!required, "{message}, and VEXO_TOOL_TESTS=run");
        // Past the test harness's capture, so that a passing run shows it.
        let _ = writeln!(std::io::stderr(), "{message}");
        false
    }

    fn scratch() -> PathBuf {
        let dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("objects");
        std::fs::create_dir_all(&dir).unwrap();
        dir
    }

    /// The object that `command` (a compiler and its flags) makes of
    /// `source`; `name` names the files.
    fn compile(name: &str, command: &[&str], source: &str) -> Vec<u8> {
        let dir = scratch();
        let (source_path, object) = (
            dir.join(format!("{name}.cpp")),
            dir.join(format!("{name}.o")),
        );
        std::fs::write(&source_path, source).unwrap();
        let _ = std::fs::remove_file(&object);
        let output = Command::new(command[0])
            .args(&command[1..])
            .arg("-c")
            .arg(&source_path)
            .arg("-o")
            .arg(&object)
            .output()
            .unwrap_or_else(|e| {
                panic!(
                    "cannot run {} (the tests need g++, clang++ and MinGW-w64's g++): {e}",
                    command[0]
                )
            });
        assert!(
            output.status.success(),
            "{command:?} failed: {}",
            String::from_utf8_lossy(&output.stderr)
        );
        std::fs::read(&object).unwrap()
    }

    /// An ELF object of 70,000 sections, past the 16-bit section index, with
    /// the entry points in the last one.
    fn many_sections() -> Vec<u8> {
        let mut text = String::new();
        for i in 0..70_000 {
            text.push_str(&format!(
                ".section .text.f{i},\"ax\",@progbits\nf{i}: ret\n"
            ));
        }
        text.push_str(
            ".section .text.entry,\"ax\",@progbits\n.globl vexo_expand\nvexo_expand: ret\n",
        );
        text.push_str(".globl vexo_output_free\nvexo_output_free: ret\n");
        let path = scratch().join("many.s");
        std::fs::write(&path, text).unwrap();
        compile(
            "many",
            &["g++", "-x", "assembler"],
            &std::fs::read_to_string(&path).unwrap(),
        )
    }

    /// `check_objects` on `objects`, written as object0.o, object1.o and so on.
    fn check(toolchain: &Toolchain, objects: &[Vec<u8>]) -> Result<(), String> {
        // One directory for each test, which run side by side.
        let dir = scratch().join(format!("checked-{:?}", std::thread::current().id()));
        std::fs::create_dir_all(&dir).unwrap();
        let mut paths = Vec::new();
        for (i, bytes) in objects.iter().enumerate() {
            paths.push(dir.join(format!("object{i}.o")));
            std::fs::write(&paths[i], bytes).unwrap();
        }
        engine_build::check_objects(toolchain, &paths, &engine_build::ENTRY_POINTS)
    }

    /// The plug-in's toolchain with the build's variables `vars`.
    fn toolchain(vars: &[(&str, &str)]) -> Toolchain {
        let env = |name: &str| match name {
            "TARGET" | "HOST" => Some(env!("VEXO_BUILD_TARGET").to_owned()),
            _ => vars
                .iter()
                .find(|(k, _)| *k == name)
                .map(|(_, v)| (*v).to_owned()),
        };
        Toolchain::new(&env, Path::new("/root"), &|_| None)
    }

    struct Case {
        what: &'static str,
        objects: Vec<Vec<u8>>,
        vars: &'static [(&'static str, &'static str)],
        /// What the message says, or empty when the objects make a plug-in.
        says: &'static [&'static str],
    }

    fn case(what: &'static str, objects: Vec<Vec<u8>>, says: &'static [&'static str]) -> Case {
        Case {
            what,
            objects,
            vars: &[],
            says,
        }
    }

    #[test]
    fn the_objects_make_a_plugin_or_the_build_says_why() {
        if !tools_on_path(
            "the_objects_make_a_plugin_or_the_build_says_why",
            &["g++", "clang++", "x86_64-w64-mingw32-g++"],
        ) {
            return;
        }
        let valid = compile("valid", &["g++", "-O2"], ENGINE);
        let mut truncated = valid.clone();
        truncated.truncate(200);
        // The header of an anonymous COFF object of MSVC's link-time code
        // generation, which no compiler here writes.
        let mut gl_object = b"\0\0\xFF\xFF\x01\0\x64\x86".to_vec();
        gl_object.resize(64, 0);
        let lto = &[
            "link-time-optimization",
            "not machine code",
            "-fno-lto",
            "-ffat-lto-objects",
        ];
        let cases = vec![
            case("g++", vec![valid.clone()], &[]),
            case("g++, one entry point in each of two objects",
                 vec![compile("expand", &["g++"], EXPAND), compile("free", &["g++"], FREE)], &[]),
            case("g++ -m32", vec![compile("m32", &["g++", "-m32"], ENGINE)], &[]),
            case("g++ -flto -ffat-lto-objects",
                 vec![compile("fat", &["g++", "-O2", "-flto", "-ffat-lto-objects"], ENGINE)], &[]),
            case("clang++ -flto -fno-lto", vec![compile("nolto", &["clang++", "-flto", "-fno-lto"], ENGINE)], &[]),
            case("an ELF object of 70,000 sections", vec![many_sections()], &[]),
            case(
                "ELF, big-endian (s390x)",
                vec![compile("s390x", &["clang++", "--target=s390x-linux-gnu"], ENGINE)],
                &[],
            ),
            case(
                "ELF, 32-bit big-endian (powerpc)",
                vec![compile("ppc", &["clang++", "--target=powerpc-linux-gnu"], ENGINE)],
                &[],
            ),
            case("Mach-O, arm64", vec![compile("mach", &["clang++", "--target=arm64-apple-macos11"], ENGINE)], &[]),
            case("Mach-O, x86_64", vec![compile("mach64", &["clang++", "--target=x86_64-apple-macos10.12"], ENGINE)], &[]),
            case("COFF, MSVC x64", vec![compile("coff", &["clang++", "--target=x86_64-pc-windows-msvc"], ENGINE)], &[]),
            case("COFF, MSVC x86, whose C names take an underscore",
                 vec![compile("coff32", &["clang++", "--target=i686-pc-windows-msvc"], ENGINE)], &[]),
            case("COFF, MinGW", vec![compile("mingw", &["x86_64-w64-mingw32-g++"], ENGINE)], &[]),
            case("big COFF, MinGW -mbig-obj",
                 vec![compile("bigobj", &["x86_64-w64-mingw32-g++", "-Wa,-mbig-obj"], ENGINE)], &[]),
            case("g++ -flto: slim objects", vec![compile("slim", &["g++", "-O2", "-flto"], ENGINE)],
                 &["GCC's LTO code", "link-time-optimization", "-fno-lto", "-ffat-lto-objects"]),
            case("MinGW g++ -flto", vec![compile("mingw-lto", &["x86_64-w64-mingw32-g++", "-flto"], ENGINE)],
                 &["GCC's LTO code"]),
            case("clang++ -flto: bitcode", vec![valid.clone(), compile("bitcode", &["clang++", "-flto"], ENGINE)],
                 &["LLVM bitcode"]),
            case("clang++ -flto=thin", vec![compile("thin", &["clang++", "-flto=thin"], ENGINE)], lto),
            case("Mach-O bitcode", vec![compile("mach-lto", &["clang++", "--target=arm64-apple-macos11", "-flto"], ENGINE)],
                 &["LLVM bitcode"]),
            case("an empty object", vec![valid.clone(), Vec::new()], &["wrote an empty object (", "object1.o)", "CXX"]),
            case("no object at all", vec![], &["do not define vexo_expand and vexo_output_free"]),
            case("an entry point missing", vec![compile("one", &["g++"], EXPAND)],
                 &["do not define vexo_output_free as machine code", "`c++`", "CXXFLAGS"]),
            case("an entry point missing, Mach-O",
                 vec![compile("mach-one", &["clang++", "--target=arm64-apple-macos11"], EXPAND)],
                 &["do not define vexo_output_free"]),
            case("an entry point missing, COFF",
                 vec![compile("coff-one", &["x86_64-w64-mingw32-g++"], FREE)], &["do not define vexo_expand "]),
            case("not an object", vec![b"#!/bin/sh\necho\n".to_vec()],
                 &["not an ELF, Mach-O or COFF object", "(it starts with \"#!/bin/s\")"]),
            case("an ELF object cut short before its names", vec![truncated],
                 &["do not define vexo_expand and vexo_output_free"]),
            case("an MSVC /GL object", vec![gl_object], &["/GL code", "link-time-optimization"]),
            case("g++ -g: the names in the debug information too", vec![compile("debug", &["g++", "-g"], STRINGS)], &[]),
            case("clang++ -g -stdlib=libc++, libstdc++ linked",
                 vec![compile("debug-libcxx", &["clang++", "-g", "-stdlib=libc++"], STRINGS)],
                 &["compiled against libc++"]),
            Case { what: "-fsanitize=address", vars: &[("CXXFLAGS", "-fsanitize=address")],
                   objects: vec![compile("asan", &["g++", "-fsanitize=address"], ENGINE)],
                   says: &["compiled with a sanitizer (-fsanitize=address)", "`__asan_init`", "take -fsanitize="] },
            case("-fsanitize=undefined", vec![compile("ubsan", &["clang++", "-fsanitize=undefined"],
                 "extern \"C\" int vexo_expand(int a, int b) { return a + b; }\nextern \"C\" void vexo_output_free() {}\n")],
                 &["compiled with a sanitizer", "__ubsan_handle_add_overflow"]),
            case("-fsanitize=undefined -fsanitize-trap=all: no runtime",
                 vec![compile("ubsan-trap", &["clang++", "-fsanitize=undefined", "-fsanitize-trap=all"],
                 "extern \"C\" int vexo_expand(int a, int b) { return a + b; }\nextern \"C\" void vexo_output_free() {}\n")],
                 &[]),
            case("--coverage", vec![compile("coverage", &["g++", "--coverage"], ENGINE)],
                 &["profiling or coverage", "`__gcov_init`"]),
            Case { what: "CXXSTDLIB empty", vars: &[("CXXSTDLIB", "")], objects: vec![valid.clone()],
                   says: &["CXXSTDLIB is set empty", "`_Znwm`", "CXXSTDLIB=stdc++"] },
            Case { what: "CXXSTDLIB empty, MinGW", vars: &[("CXXSTDLIB", "")],
                   objects: vec![compile("mingw-rt", &["x86_64-w64-mingw32-g++"], ENGINE)],
                   says: &["CXXSTDLIB is set empty", "`_Znwy`"] },
            Case { what: "CXXSTDLIB empty, Mach-O, whose C names take an underscore", vars: &[("CXXSTDLIB", "")],
                   objects: vec![compile("mach-rt", &["clang++", "--target=arm64-apple-macos11"], ENGINE)],
                   says: &["CXXSTDLIB is set empty", "`_Znwm`"] },
            Case { what: "CXXSTDLIB empty, nothing of the runtime called", vars: &[("CXXSTDLIB", "")],
                   objects: vec![compile("plain", &["g++"], PLAIN)],
                   says: &[] },
            Case { what: "CXXSTDLIB empty, MSVC's runtime comes with its C runtime", vars: &[("CXXSTDLIB", "")],
                   objects: vec![compile("coff-rt", &["clang++", "--target=x86_64-pc-windows-msvc"], ENGINE)],
                   says: &[] },
            case("libc++ objects, libstdc++ linked",
                 vec![compile("libcxx", &["clang++", "-stdlib=libc++"], STRINGS)],
                 &["compiled against libc++", "runtime `stdc++`", "CXXSTDLIB=c++"]),
            Case { what: "libstdc++ objects, libc++ linked", vars: &[("CXXSTDLIB", "c++")],
                   objects: vec![compile("libstdcxx", &["g++"], STRINGS)],
                   says: &["compiled against libstdc++", "runtime `c++`", "CXXSTDLIB=stdc++"] },
            Case { what: "libc++ objects, libc++ linked", vars: &[("CXXFLAGS", "-stdlib=libc++")],
                   objects: vec![compile("libcxx-ok", &["clang++", "-stdlib=libc++"], STRINGS)], says: &[] },
            Case { what: "libstdc++ objects, linked statically", vars: &[("CXXSTDLIB", "static=stdc++")],
                   objects: vec![compile("static", &["g++"], STRINGS)], says: &[] },
            Case { what: "libstdc++ objects, libc++ linked with a modifier", vars: &[("CXXSTDLIB", "static:-bundle=c++")],
                   objects: vec![compile("modifier", &["g++"], STRINGS)],
                   says: &["compiled against libstdc++", "runtime `c++`"] },
        ];

        let mut failures = Vec::new();
        for case in &cases {
            let result = check(&toolchain(case.vars), &case.objects);
            match (result, case.says.is_empty()) {
                (Ok(()), true) => {}
                (Ok(()), false) => failures.push(format!("{}: accepted", case.what)),
                (Err(message), true) => {
                    failures.push(format!("{}: refused:\n{message}", case.what))
                }
                (Err(message), false) => {
                    let missing: Vec<&&str> = case
                        .says
                        .iter()
                        .filter(|s| !message.contains(**s))
                        .collect();
                    if !message.starts_with("vexo_derive: ") || !missing.is_empty() {
                        failures.push(format!(
                            "{}: {missing:?} missing from:\n{message}",
                            case.what
                        ));
                    }
                }
            }
        }
        assert!(failures.is_empty(), "{}", failures.join("\n\n"));
    }

    /// Damaged objects of every format are accepted or refused, never a
    /// panic: every prefix, and thousands of copies with a few bytes or words
    /// changed near the start, where the magic numbers are, and near the
    /// end, where the names usually are.
    #[test]
    fn damaged_objects_never_panic() {
        if !tools_on_path(
            "damaged_objects_never_panic",
            &["g++", "clang++", "x86_64-w64-mingw32-g++"],
        ) {
            return;
        }
        let formats: [(&str, &[&str]); 6] = [
            ("elf64", &["g++"]),
            ("elf32", &["g++", "-m32"]),
            ("elf-be", &["clang++", "--target=s390x-linux-gnu"]),
            ("macho", &["clang++", "--target=arm64-apple-macos11"]),
            ("coff", &["x86_64-w64-mingw32-g++"]),
            ("bigobj", &["x86_64-w64-mingw32-g++", "-Wa,-mbig-obj"]),
        ];
        let mut seed = 0x9E37_79B9_7F4A_7C15u64;
        let mut next = move || {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            seed
        };
        let toolchain = toolchain(&[]);
        for (name, command) in formats {
            let valid = compile(&format!("damaged-{name}"), command, ENGINE);
            for len in 0..valid.len() {
                let _ = check(&toolchain, &[valid[..len].to_vec()]);
            }
            for _ in 0..3000 {
                let mut bytes = valid.clone();
                for _ in 0..1 + next() % 4 {
                    let span = 512.min(bytes.len()) as u64;
                    let at = match next() % 2 {
                        0 => (next() % span) as usize,
                        _ => bytes.len() - 1 - (next() % span) as usize,
                    };
                    // A byte, or a whole word at its largest.
                    match next() % 4 {
                        0 => {
                            let at = at & !7;
                            let end = (at + 8).min(bytes.len());
                            bytes[at..end].fill(0xFF);
                        }
                        _ => bytes[at] = next() as u8,
                    }
                }
                let _ = check(&toolchain, &[bytes]);
            }
        }
    }

    /// An archive that holds what the archiver was given passes, in the GNU,
    /// thin GNU (`AR='ar --thin'`: members name their objects instead of
    /// holding them), BSD and MSVC forms; one too short to hold it is caught.
    #[test]
    fn the_archive_holds_the_objects() {
        if !tools_on_path(
            "the_archive_holds_the_objects",
            &["g++", "ar", "llvm-ar", "x86_64-w64-mingw32-g++", "llvm-lib"],
        ) {
            return;
        }
        let dir = scratch().join("archive");
        std::fs::create_dir_all(&dir).unwrap();
        let gnu = toolchain(&[]);
        for (form, compiler, archiver) in [
            ("gnu", "g++", vec!["ar", "crs"]),
            ("thin", "g++", vec!["ar", "--thin", "crs"]),
            ("bsd", "g++", vec!["llvm-ar", "--format=bsd", "crs"]),
            ("darwin", "g++", vec!["llvm-ar", "--format=darwin", "crs"]),
            (
                "msvc",
                "x86_64-w64-mingw32-g++",
                vec!["llvm-lib", "-nologo"],
            ),
        ] {
            // A name past the 15 characters of an archive header.
            let objects = [
                dir.join(format!("vexo_a_rather_long_name_{form}.o")),
                dir.join(format!("vexo_b_{form}.o")),
            ];
            std::fs::write(&objects[0], compile("archive-a", &[compiler], EXPAND)).unwrap();
            std::fs::write(&objects[1], compile("archive-b", &[compiler], FREE)).unwrap();
            let archive = dir.join(format!("{form}.a"));
            let _ = std::fs::remove_file(&archive);
            let mut command = Command::new(archiver[0]);
            command.args(&archiver[1..]);
            if form == "msvc" {
                command.arg(format!("-out:{}", archive.display()));
            } else {
                command.arg(&archive);
            }
            assert!(command.args(&objects).status().unwrap().success(), "{form}");
            assert_eq!(
                engine_build::check_archive(&gnu, &archive, &objects),
                Ok(()),
                "{form}"
            );
        }
        let objects = [
            dir.join("vexo_a_rather_long_name_gnu.o"),
            dir.join("vexo_b_gnu.o"),
        ];
        let one = dir.join("one.a");
        let _ = std::fs::remove_file(&one);
        assert!(Command::new("ar")
            .arg("crs")
            .arg(&one)
            .arg(&objects[0])
            .status()
            .unwrap()
            .success());
        let thin_one = dir.join("thin_one.a");
        let _ = std::fs::remove_file(&thin_one);
        assert!(Command::new("ar")
            .args(["--thin", "crs"])
            .arg(&thin_one)
            .arg(&objects[0])
            .status()
            .unwrap()
            .success());
        for (what, bytes) in [
            ("no member", b"!<arch>\n".to_vec()),
            ("no thin member", b"!<thin>\n".to_vec()),
            (
                "one of the two thin members",
                std::fs::read(&thin_one).unwrap(),
            ),
            ("no archive", Vec::new()),
            ("one of the two objects", std::fs::read(&one).unwrap()),
        ] {
            let archive = dir.join("broken.a");
            std::fs::write(&archive, bytes).unwrap();
            let message = engine_build::check_archive(&gnu, &archive, &objects).unwrap_err();
            assert!(
                message.starts_with("vexo_derive: the archiver `ar` reported success")
                    && message.contains("AR"),
                "{what}: {message}"
            );
        }
    }

    /// Whatever LTO flag the environment has, the compiler is told to make
    /// machine code, last.
    #[test]
    fn lto_is_turned_off_after_the_environment_flags() {
        for (vars, off) in [
            (&[("CXXFLAGS", "-O3 -flto")][..], "-fno-lto"),
            (
                &[("CXXFLAGS", "-flto=thin"), ("CXX", "clang++")],
                "-fno-lto",
            ),
            (&[("CXXFLAGS", "-flto"), ("CXX", "clang-cl")], "-fno-lto"),
            (&[("CXXFLAGS", "-GL"), ("CXX", "cl.exe")], "-GL-"),
            (&[], "-fno-lto"),
        ] {
            assert_eq!(
                toolchain(vars).flags.last().map(String::as_str),
                Some(off),
                "{vars:?}"
            );
        }
        // And the compiler follows it: the object is machine code.
        let flags = toolchain(&[("CXXFLAGS", "-O3 -flto")]).flags;
        let mut command = vec!["g++"];
        command.extend(
            flags
                .iter()
                .map(String::as_str)
                .filter(|f| !f.starts_with("-I")),
        );
        let bytes = compile("turned-off", &command, ENGINE);
        assert_eq!(check(&toolchain(&[]), &[bytes]), Ok(()));
    }
}

/// A user's crate built by cargo with each kind of build flag that used to
/// leave a plug-in rustc could not load: with `-flto` the derives run; with a
/// sanitizer, an empty `CXXSTDLIB` or a compiler that writes empty objects
/// the build stops, and the first thing the build script says is why.
#[cfg(unix)]
#[test]
fn a_user_crate_builds_with_its_flags_or_reads_why_not() {
    use std::process::Command;
    let root = Path::new(env!("CARGO_MANIFEST_DIR")).parent().unwrap();
    let dir = Path::new(env!("CARGO_TARGET_TMPDIR")).join("flags-user");
    std::fs::create_dir_all(dir.join("src")).unwrap();
    std::fs::write(
        dir.join("Cargo.toml"),
        format!(
            "[package]\nname = \"flags-user\"\nversion = \"0.0.0\"\nedition = \"2021\"\n\n\
             [dependencies]\nvexo_derive = {{ path = {:?} }}\nvexo_traits = {{ path = {:?} }}\n\n\
             [workspace]\n",
            root.display().to_string(),
            root.join("traits").display().to_string()
        ),
    )
    .unwrap();
    std::fs::write(
        dir.join("src/main.rs"),
        "use vexo_derive::{FromPrimitive, ToPrimitive};\n\
         use vexo_traits::{FromPrimitive, ToPrimitive};\n\
         #[derive(Debug, PartialEq, FromPrimitive, ToPrimitive)]\n\
         enum Colour { Red = 1, Green = 5 }\n\
         fn main() {\n    \
             println!(\"{:?} {:?} {:?}\", Colour::from_i64(5), Colour::from_i64(2), Colour::Red.to_i64());\n\
         }\n",
    )
    .unwrap();
    // The lock file of this workspace, so that cargo resolves without the network.
    std::fs::copy(root.join("Cargo.lock"), dir.join("Cargo.lock")).unwrap();
    let empty_cxx = dir.join("empty-cxx");
    std::fs::write(
        &empty_cxx,
        "#!/bin/sh\n# Says it compiled, and writes empty objects.\n\
         while [ $# -gt 0 ]; do [ \"$1\" = -o ] && : > \"$2\"; shift; done\nexit 0\n",
    )
    .unwrap();
    use std::os::unix::fs::PermissionsExt;
    std::fs::set_permissions(&empty_cxx, std::fs::Permissions::from_mode(0o755)).unwrap();

    // The flags this suite was built with, and one more.
    let flags = |more: &str| format!("{} {more}", std::env::var("CXXFLAGS").unwrap_or_default());
    let cases: [(&str, &str, String, &str); 4] = [
        ("-O3 -flto", "CXXFLAGS", flags("-O3 -flto"), ""),
        (
            "a sanitizer",
            "CXXFLAGS",
            flags("-fsanitize=address"),
            "vexo_derive: the engine was compiled with a sanitizer",
        ),
        (
            "an empty CXXSTDLIB",
            "CXXSTDLIB",
            String::new(),
            "vexo_derive: CXXSTDLIB is set empty",
        ),
        (
            "empty objects",
            "CXX",
            empty_cxx.display().to_string(),
            "vexo_derive: the C++ compiler",
        ),
    ];
    for (what, name, value, first) in cases {
        let output = Command::new(std::env::var("CARGO").unwrap_or_else(|_| "cargo".to_owned()))
            .args(["run", "--quiet", "--offline", "--target-dir"])
            .arg(dir.join("target"))
            .current_dir(&dir)
            .env(name, &value)
            .output()
            .unwrap();
        let (stdout, stderr) = (
            String::from_utf8_lossy(&output.stdout),
            String::from_utf8_lossy(&output.stderr),
        );
        assert!(
            !stderr.contains("E0463"),
            "{what}: the plug-in did not load:\n{stderr}"
        );
        if first.is_empty() {
            assert!(output.status.success(), "{what}:\n{stderr}");
            assert_eq!(stdout.trim(), "Some(Green) None Some(1)", "{what}");
            continue;
        }
        assert!(!output.status.success(), "{what}: built");
        // The build script's output, as cargo shows it: nothing on its
        // standard output, and the message first on its standard error.
        let lines: Vec<&str> = stderr.lines().map(str::trim).collect();
        let said = lines.iter().position(|l| *l == "--- stderr");
        let first_said = said
            .and_then(|at| lines.get(at + 1))
            .copied()
            .unwrap_or_default();
        assert!(
            !lines.contains(&"--- stdout") && first_said.starts_with(first),
            "{what}: the build script does not say first `{first}`:\n{stderr}"
        );
    }
}
