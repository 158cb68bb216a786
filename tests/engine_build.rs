//! The build script's choices for each kind of target: compiler, flags, C++
//! runtime library and archiver, with and without the variables a user sets.
//! Each case gives `cc` and the build module one environment, as cargo would
//! give the build script of a proc-macro (built for the host, so the target is
//! the host), and reads back what the engine would be compiled with.

#[path = "../src/engine_build.rs"]
mod engine_build;

use std::path::Path;

struct Case {
    target: &'static str,
    vars: &'static [(&'static str, &'static str)],
    /// The compiler's file name; `None` where the default depends on the
    /// machine the test runs on (MSVC's and MinGW's are found on Windows).
    compiler: Option<&'static str>,
    /// The program that runs first when a wrapper is set.
    wrapper: Option<&'static str>,
    /// Arguments that must be there; one ending in `=` matches as a prefix.
    with: &'static [&'static str],
    without: &'static [&'static str],
    runtime: Option<&'static str>,
    archiver: &'static str,
}

const LINUX: &str = "x86_64-unknown-linux-gnu";
const MUSL: &str = "x86_64-unknown-linux-musl";
const MSVC: &str = "x86_64-pc-windows-msvc";
const MINGW: &str = "x86_64-pc-windows-gnu";
const MAC: &str = "aarch64-apple-darwin";
const FREEBSD: &str = "x86_64-unknown-freebsd";

const BASE: Case = Case {
    target: LINUX,
    vars: &[],
    compiler: Some("c++"),
    wrapper: None,
    with: &[],
    without: &[],
    runtime: Some("stdc++"),
    archiver: "ar",
};

#[rustfmt::skip]
const CASES: &[Case] = &[
    // linux-gnu: the plain default, then each variable. A target-suffixed
    // compiler variable wins over the plain one; flags of every form add up.
    Case { with: &["-std=c++20", "-Og", "-fPIC", "-w"], ..BASE },
    Case { vars: &[("OPT_LEVEL", "3")], with: &["-O3"], without: &["-Og"], ..BASE },
    Case {
        vars: &[("CXX", "ccache clang++"), ("CXXFLAGS", "-stdlib=libc++")],
        compiler: Some("clang++"), wrapper: Some("ccache"),
        with: &["-stdlib=libc++", "-std=c++20"], runtime: Some("c++"), ..BASE
    },
    Case { vars: &[("CXXFLAGS", "-stdlib=libc++ -stdlib=libstdc++")], runtime: Some("stdc++"), ..BASE },
    Case { vars: &[("RUSTC_WRAPPER", "/opt/bin/sccache")], wrapper: Some("sccache"), ..BASE },
    Case {
        vars: &[("CXX", "clang++"), ("CXX_x86_64-unknown-linux-gnu", "g++-12"),
                ("CXXFLAGS", "-DPLAIN"), ("CXXFLAGS_x86_64_unknown_linux_gnu", "-DSUFFIXED")],
        compiler: Some("g++-12"), with: &["-DPLAIN", "-DSUFFIXED"], ..BASE
    },
    Case { vars: &[("HOST_CXX", "clang++"), ("CXX", "g++")], compiler: Some("clang++"), ..BASE },
    Case { vars: &[("CXXSTDLIB", "c++")], runtime: Some("c++"), ..BASE },
    Case { vars: &[("CXXSTDLIB", "")], runtime: None, ..BASE },
    Case {
        vars: &[("CXXFLAGS", "-stdlib=libc++"), ("CXXSTDLIB_x86_64_unknown_linux_gnu", "stdc++")],
        runtime: Some("stdc++"), ..BASE
    },
    Case { vars: &[("AR", "llvm-ar")], archiver: "llvm-ar", ..BASE },
    // linux-musl
    Case { target: MUSL, with: &["-std=c++20", "-fPIC"], ..BASE },
    Case { target: MUSL, vars: &[("CXX", "musl-g++")], compiler: Some("musl-g++"), ..BASE },
    // windows-msvc: cl.exe or clang-cl, the CRT after crt-static, exceptions on,
    // no runtime library of its own, lib.exe.
    Case { target: MSVC, compiler: None, runtime: None, archiver: "lib.exe", ..BASE },
    Case {
        target: MSVC, vars: &[("CXX", "cl.exe")], compiler: Some("cl.exe"),
        with: &["-std:c++20", "-EHsc", "-MD", "-nologo"], without: &["-MT", "-Og", "-fPIC"],
        runtime: None, archiver: "lib.exe", ..BASE
    },
    Case {
        target: MSVC, vars: &[("CXX", "cl.exe"), ("CARGO_CFG_TARGET_FEATURE", "crt-static,sse2")],
        compiler: Some("cl.exe"), with: &["-MT", "-EHsc"], without: &["-MD"],
        runtime: None, archiver: "lib.exe", ..BASE
    },
    Case {
        target: MSVC, vars: &[("CXX", "clang-cl"), ("OPT_LEVEL", "2")], compiler: Some("clang-cl"),
        with: &["-EHsc", "-MD", "-O2"], runtime: None, archiver: "lib.exe", ..BASE
    },
    Case {
        target: MSVC, vars: &[("CXX", "sccache cl.exe")], compiler: Some("cl.exe"), wrapper: Some("sccache"),
        with: &["-EHsc"], runtime: None, archiver: "lib.exe", ..BASE
    },
    // windows-gnu (MinGW): no -fPIC, libstdc++.
    Case { target: MINGW, compiler: None, with: &["-std=c++20", "-Og"], without: &["-fPIC"], ..BASE },
    Case {
        target: MINGW, vars: &[("CXX", "x86_64-w64-mingw32-g++"), ("AR", "x86_64-w64-mingw32-ar")],
        compiler: Some("x86_64-w64-mingw32-g++"), without: &["-fPIC"], archiver: "x86_64-w64-mingw32-ar", ..BASE
    },
    // apple: libc++, the architecture, the deployment target (the SDK's when
    // the variable is unset).
    Case {
        target: MAC, with: &["-arch", "arm64", "-mmacosx-version-min=", "-std=c++20"],
        runtime: Some("c++"), ..BASE
    },
    Case {
        target: MAC, vars: &[("MACOSX_DEPLOYMENT_TARGET", "12.3")], with: &["-mmacosx-version-min=12.3"],
        runtime: Some("c++"), ..BASE
    },
    Case { target: MAC, vars: &[("CXXSTDLIB", "c++abi")], runtime: Some("c++abi"), ..BASE },
    // freebsd: libc++ by default, what CXXSTDLIB names otherwise.
    Case { target: FREEBSD, with: &["-fPIC", "-std=c++20"], runtime: Some("c++"), ..BASE },
    Case { target: FREEBSD, vars: &[("CXXSTDLIB", "stdc++")], runtime: Some("stdc++"), ..BASE },
];

/// What the build would do for `case`, or the ways it differs from the case.
fn check(case: &Case, out_dir: &Path) -> Vec<String> {
    let mut vars: Vec<(String, String)> = vec![
        ("PATH".into(), std::env::var("PATH").unwrap_or_default()),
        ("TARGET".into(), case.target.into()),
        ("HOST".into(), case.target.into()),
        ("OPT_LEVEL".into(), "0".into()),
        ("DEBUG".into(), "false".into()),
        ("OUT_DIR".into(), out_dir.display().to_string()),
    ];
    vars.extend(case.vars.iter().map(|&(k, v)| (k.to_owned(), v.to_owned())));
    let env = |name: &str| {
        vars.iter()
            .rev()
            .find(|(k, _)| k == name)
            .map(|(_, v)| v.clone())
    };

    let mut build = cc::Build::new();
    build
        .set_envs_snapshot(vars.clone())
        .cargo_metadata(false)
        .cargo_warnings(false);
    engine_build::configure(&mut build, Path::new("/engine-root"), &env);
    let tool = build.get_compiler();
    let args: Vec<String> = tool
        .args()
        .iter()
        .map(|a| a.to_string_lossy().into_owned())
        .collect();
    let file_name = |path: &Path| {
        path.file_name()
            .unwrap_or_default()
            .to_string_lossy()
            .into_owned()
    };

    let has = |want: &str| match want.strip_suffix('=') {
        Some(prefix) => args
            .iter()
            .any(|a| a.starts_with(want) && a.len() > prefix.len() + 1),
        None => args.iter().any(|a| a == want),
    };
    let mut faults: Vec<String> = Vec::new();
    faults.extend(
        case.with
            .iter()
            .filter(|flag| !has(flag))
            .map(|flag| format!("missing {flag} in {args:?}")),
    );
    faults.extend(
        case.without
            .iter()
            .filter(|flag| has(flag))
            .map(|flag| format!("unwanted {flag} in {args:?}")),
    );

    let compiler = file_name(tool.path());
    let program = file_name(Path::new(tool.to_command().get_program()));
    let runtime = engine_build::runtime_library(&build, &env);
    let archiver = build
        .try_get_archiver()
        .map(|ar| file_name(Path::new(ar.get_program())));
    let compared = [
        (
            "compiler",
            compiler.clone(),
            case.compiler.map_or(compiler.clone(), str::to_owned),
        ),
        (
            "first program",
            program,
            case.wrapper.map_or(compiler, str::to_owned),
        ),
        (
            "runtime library",
            format!("{runtime:?}"),
            format!("{:?}", case.runtime.map(str::to_owned)),
        ),
        (
            "archiver",
            format!("{archiver:?}"),
            format!("{:?}", Ok::<_, ()>(case.archiver)),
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
    let out_dir = std::env::temp_dir().join(format!("vexo-engine-build-{}", std::process::id()));
    std::fs::create_dir_all(&out_dir).unwrap();
    let failures: Vec<String> = CASES
        .iter()
        .filter_map(|case| {
            let faults = check(case, &out_dir);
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
    std::fs::remove_dir_all(&out_dir).ok();
    assert!(
        failures.is_empty(),
        "{} of {} cases:\n{}",
        failures.len(),
        CASES.len(),
        failures.join("\n")
    );
}

#[test]
fn units_of_the_source_list() {
    let root = Path::new(env!("CARGO_MANIFEST_DIR"));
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
    let out_dir = std::env::temp_dir().join(format!("vexo-engine-check-{}", std::process::id()));
    std::fs::create_dir_all(&out_dir).unwrap();
    let probe = |cxx: Option<&str>| {
        let mut vars: Vec<(String, String)> = vec![
            ("PATH".into(), std::env::var("PATH").unwrap_or_default()),
            ("TARGET".into(), env!("VEXO_BUILD_TARGET").into()),
            ("HOST".into(), env!("VEXO_BUILD_TARGET").into()),
            ("OPT_LEVEL".into(), "0".into()),
            ("OUT_DIR".into(), out_dir.display().to_string()),
        ];
        vars.extend(cxx.map(|c| ("CXX".to_owned(), c.to_owned())));
        let mut build = cc::Build::new();
        build
            .set_envs_snapshot(vars.clone())
            .cargo_metadata(false)
            .cargo_warnings(false);
        let env = |name: &str| {
            vars.iter()
                .rev()
                .find(|(k, _)| k == name)
                .map(|(_, v)| v.clone())
        };
        engine_build::configure(&mut build, Path::new("/engine-root"), &env);
        engine_build::check_compiler(&build)
    };
    // The compiler this test suite was built with is there.
    assert_eq!(probe(None), Ok(()));
    let message = probe(Some("no-such-compiler++")).unwrap_err();
    std::fs::remove_dir_all(&out_dir).ok();
    let first = message.lines().next().unwrap_or_default();
    assert!(
        first.contains("no C++ compiler") && first.contains("no-such-compiler++"),
        "{message}"
    );
    for needed in ["C++20", "g++", "clang++", "MSVC", "CXX="] {
        assert!(
            message.contains(needed),
            "`{needed}` missing from:\n{message}"
        );
    }
}
