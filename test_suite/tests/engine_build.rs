//! The build script's choices for each kind of target: compiler, flags, C++
//! runtime library and archiver, with and without the variables a user sets;
//! and its use of cargo's jobserver. Each case hands the build module one
//! environment, as cargo gives it to the build script of a proc-macro (built
//! for the host, so the target is the host).

// build.rs uses the parts these tests do not (the compile itself).
#[allow(dead_code)]
#[path = "../../src/engine_build.rs"]
mod engine_build;

use engine_build::{Found, Toolchain};
use std::path::{Path, PathBuf};

struct Case {
    target: &'static str,
    vars: &'static [(&'static str, &'static str)],
    /// The compiler's command line before the flags.
    compiler: &'static [&'static str],
    /// Flags that must be there, and flags that must not.
    with: &'static [&'static str],
    without: &'static [&'static str],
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
    Case { vars: &[("OPT_LEVEL", "3"), ("DEBUG", "true")], with: &["-O3", "-g"], without: &["-Og", "-g0"], ..BASE },
    Case { vars: &[("OPT_LEVEL", "z")], with: &["-Os"], ..BASE },
    Case {
        vars: &[("CXX", "ccache clang++"), ("CXXFLAGS", "-stdlib=libc++")],
        compiler: &["ccache", "clang++"], with: &["-stdlib=libc++", "-std=c++20"], runtime: Some("c++"), ..BASE
    },
    Case { vars: &[("CXXFLAGS", "-stdlib=libc++ -stdlib=libstdc++")], runtime: Some("stdc++"), ..BASE },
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
    Case { vars: &[("HOST_CXX", "clang++"), ("CXX", "g++")], compiler: &["clang++"], ..BASE },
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
        with: &["-nologo", "-std:c++20", "-EHsc", "-MD", "-Od", "-I/engine-root"],
        without: &["-MT", "-Og", "-fPIC", "-std=c++20"], ..MSVC_BASE
    },
    Case {
        vars: &[("CARGO_CFG_TARGET_FEATURE", "crt-static,sse2"), ("OPT_LEVEL", "2"), ("DEBUG", "1")],
        with: &["-MT", "-O2", "-Z7"], without: &["-MD"], ..MSVC_BASE
    },
    Case { vars: &[("CXX", "clang-cl")], compiler: &["clang-cl"], with: &["-EHsc", "-MD"], ..MSVC_BASE },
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
        compiler: &["clang++"], archiver: &["x86_64-w64-mingw32-ar"], ..BASE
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
    let compile = msvc.compile_command(Path::new("out/u.cpp"), Path::new("out/u.obj"));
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
    let compile = gnu.compile_command(Path::new("u.cpp"), Path::new("u.o"));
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

    let sample = "# a comment\n# unit: a\nx.cpp\n\n# unit: empty\n# unit: b\ny.cpp\nz.cpp\n# tools only\nt.cpp\n";
    let units = engine_build::plugin_units(sample).unwrap();
    let shape: Vec<(&str, Vec<&str>)> = units
        .iter()
        .map(|u| {
            (
                u.name.as_str(),
                u.files.iter().map(String::as_str).collect(),
            )
        })
        .collect();
    assert_eq!(shape, [("a", vec!["x.cpp"]), ("b", vec!["y.cpp", "z.cpp"])]);
    let error = engine_build::plugin_units("orphan.cpp\n# unit: a\n")
        .err()
        .unwrap();
    assert!(
        error.contains("`orphan.cpp` comes before the first `# unit:` line"),
        "{error}"
    );
}

#[test]
fn a_missing_compiler_is_named_with_what_to_do() {
    let probe = |cxx: Option<&str>| {
        let env = |name: &str| match name {
            "TARGET" | "HOST" => Some(env!("VEXO_BUILD_TARGET").to_owned()),
            "CXX" => cxx.map(str::to_owned),
            _ => None,
        };
        engine_build::check_compiler(&Toolchain::new(&env, Path::new("/root"), &|_| None))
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
        let errors =
            engine_build::run_jobs((0..6).collect(), workers, Some(&jobserver), &|job: u32| {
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
            });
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

#[test]
fn without_a_jobserver_jobs_run_one_at_a_time() {
    use std::sync::atomic::{AtomicUsize, Ordering};
    let (running, most) = (AtomicUsize::new(0), AtomicUsize::new(0));
    let errors = engine_build::run_jobs((0..4).collect(), 8, None, &|_job: u32| {
        most.fetch_max(running.fetch_add(1, Ordering::SeqCst) + 1, Ordering::SeqCst);
        std::thread::sleep(std::time::Duration::from_millis(10));
        running.fetch_sub(1, Ordering::SeqCst);
        Ok(())
    });
    assert!(errors.is_empty());
    assert_eq!(most.load(Ordering::SeqCst), 1);
}
