//! Inputs at the edges of what the compiler takes, through the real compiler:
//! names of the characters that Unicode 15.1 to 17.0 made identifiers (the
//! version rustc 1.95 lexes by), a discriminant 1,000 parentheses deep, and a
//! type 100 levels deep when the thread that parses it cannot be started.
#![allow(
    uncommon_codepoints,
    mixed_script_confusables,
    confusable_idents,
    non_camel_case_types,
    clippy::double_parens
)]

pub use vexo_traits::{FromPrimitive, One, ToPrimitive, Zero};

use vexo_derive::{FromPrimitive, One, ToPrimitive, Zero};

#[macro_use]
mod common;
use common::check;

// U+30FB and U+FF65, the katakana middle dots; U+2EBF0 of CJK Extension I;
// U+1C89, a Cyrillic capital; a zero width joiner (U+200D) between `a` and
// `b`; U+10D4A of Garay and U+11380 of Tulu-Tigalari.
#[derive(Debug, PartialEq, Clone, Copy, FromPrimitive, ToPrimitive)]
enum Names {
    A・B = 1,
    A･B = 2,
    𮯰 = 3,
    Ᲊ = 4,
    a‍b = 5,
    𐵊 = 6,
    𑎀 = 7,
}

// The same characters in the type's name, which the wrapper's name repeats.
#[derive(Debug, PartialEq, Zero, One)]
struct 長さ・𐵊(u32);

include!("limits/deep_discriminant.rs");

#[test]
fn names_of_unicode_15_1_to_17_0() {
    check(&[
        case!(Names::from_i64(1) => "Some(A・B)"),
        case!(Names::from_i64(2) => "Some(A･B)"),
        case!(Names::from_u8(3) => "Some(𮯰)"),
        case!(Names::from_u8(4) => "Some(Ᲊ)"),
        case!(Names::from_u8(5) => "Some(a‍b)"),
        case!(Names::𐵊.to_i64() => "Some(6)"),
        case!(Names::𑎀.to_u64() => "Some(7)"),
        case!(長さ・𐵊::zero() => "長さ・𐵊(0)"),
        case!(長さ・𐵊::one().is_one() => "true"),
    ]);
}

#[test]
fn a_discriminant_a_thousand_parentheses_deep() {
    check(&[
        case!(Deep::from_i64(7) => "Some(A)"),
        case!(Deep::from_i64(8) => "Some(B)"),
        case!(Deep::B.to_u8() => "Some(8)"),
    ]);
}

/// A library for `LD_PRELOAD` that refuses every thread asking for a stack of
/// 64 MiB or more, as a thread or address-space limit would; the compiler's
/// own threads ask for less.
#[cfg(all(target_os = "linux", target_env = "gnu"))]
const REFUSE_LARGE_STACKS: &str = r#"
#include <dlfcn.h>
#include <pthread.h>
#include <cerrno>
#include <cstddef>
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  std::size_t size = 0;
  if (attr != nullptr && pthread_attr_getstacksize(attr, &size) == 0 && size >= (std::size_t{64} << 20)) return EAGAIN;
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  return reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"))(thread, attr, start, arg);
}
"#;

#[cfg(all(target_os = "linux", target_env = "gnu"))]
mod built;
#[cfg(all(target_os = "linux", target_env = "gnu"))]
use built::newest_artifact;

/// The compiler runs the plug-in that this test suite was built with, the
/// thread for deep input refused: a type 100 levels deep gets the message
/// that says the thread could not be started and why, a shallow one still
/// derives, and the deep one derives when nothing is refused.
#[cfg(all(target_os = "linux", target_env = "gnu"))]
#[test]
fn a_deep_type_when_the_parse_thread_is_refused() {
    use std::process::Command;

    let deps = std::env::current_exe()
        .unwrap()
        .parent()
        .unwrap()
        .to_path_buf();
    let plugin = newest_artifact(&deps, "libvexo_derive-", ".so");
    let traits = newest_artifact(&deps, "libvexo_traits-", ".rlib");
    let dir = std::env::temp_dir().join(format!("vexo-thread-refused-{}", std::process::id()));
    std::fs::create_dir_all(&dir).unwrap();

    std::fs::write(dir.join("refuse.cpp"), REFUSE_LARGE_STACKS).unwrap();
    let cxx = std::env::var("CXX").unwrap_or_default();
    let cxx = cxx.split_whitespace().next().unwrap_or("c++");
    let built = Command::new(cxx)
        .current_dir(&dir)
        .args(["-shared", "-fPIC", "-o", "refuse.so", "refuse.cpp", "-ldl"])
        .status()
        .unwrap();
    assert!(built.success(), "{cxx} cannot build the preload library");

    let deep = format!("{}u8{}", "(".repeat(100), ")".repeat(100));
    let compile = |name: &str, field: &str, refused: bool| {
        let source = format!(
            "#![allow(unused_parens)]\n#[derive(vexo_derive::Zero)]\npub struct {name}({field});\n\
             pub fn zero() -> {name} {{ <{name} as vexo_traits::Zero>::zero() }}\n"
        );
        std::fs::write(dir.join(format!("{name}.rs")), source).unwrap();
        let mut rustc = Command::new(std::env::var("RUSTC").unwrap_or_else(|_| "rustc".into()));
        rustc
            .current_dir(&dir)
            .args([
                "--edition=2021",
                "--crate-type=lib",
                "--emit=metadata",
                "--out-dir",
                ".",
            ])
            .arg(format!("{name}.rs"))
            .arg(format!("--extern=vexo_derive={}", plugin.display()))
            .arg(format!("--extern=vexo_traits={}", traits.display()))
            .arg(format!("-Ldependency={}", deps.display()));
        if refused {
            rustc.env("LD_PRELOAD", dir.join("refuse.so"));
        }
        let out = rustc.output().unwrap();
        (
            out.status.success(),
            String::from_utf8_lossy(&out.stderr).into_owned(),
        )
    };

    let (ok, stderr) = compile("Deep", &deep, true);
    assert!(
        !ok,
        "the deep type compiled with its thread refused:\n{stderr}"
    );
    let wanted =
        "error: vexo_derive could not start the thread that parses input nested deeper than 64 \
                  levels: Resource temporarily unavailable\n";
    assert!(stderr.starts_with(wanted), "{stderr}");
    assert!(!stderr.contains("out of memory"), "{stderr}");
    let (ok, stderr) = compile("Shallow", "((u8))", true);
    assert!(
        ok,
        "the shallow type, its deep parse's thread refused:\n{stderr}"
    );
    let (ok, stderr) = compile("Deep", &deep, false);
    assert!(ok, "the deep type, nothing refused:\n{stderr}");

    std::fs::remove_dir_all(&dir).unwrap();
}
