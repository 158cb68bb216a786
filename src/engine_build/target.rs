//! What differs by target: the architecture's flags, the C++ runtime library,
//! and the target-suffixed names of each variable.

use super::Env;

/// The flags that pin the target's architecture and, on Apple targets, the
/// oldest OS version, where the compiler's default may be another: an
/// x86_64 Rust on an Apple silicon Mac, a 32-bit target on a 64-bit system.
pub(super) fn target_arch_flags(env: Env, target: &str) -> Vec<String> {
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
pub(super) fn runtime_library(env: Env, target: &str, words: &[&[String]; 2]) -> Option<String> {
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
pub(super) fn has(target: &str, part: &str) -> bool {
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
pub(super) fn target_var(env: Env, name: &str, target: &str) -> Option<String> {
    target_var_names(env, name, target)
        .iter()
        .filter_map(|var| env(var))
        .find(|value| name == "CXXSTDLIB" || !value.trim().is_empty())
}

/// Every one of the variable's names that is set, least specific first, so
/// that a more specific one's flags come later and win.
pub(super) fn target_flags(env: Env, name: &str, target: &str) -> Vec<String> {
    let mut values: Vec<String> = target_var_names(env, name, target)
        .iter()
        .filter_map(|var| env(var))
        .collect();
    values.reverse();
    values
}

/// The GNU toolchain prefix of a Rust target triple: `aarch64-unknown-linux-gnu`
/// gives `aarch64-linux-gnu`, `x86_64-pc-windows-gnu` gives `x86_64-w64-mingw32`.
pub(super) fn gnu_prefix(target: &str) -> String {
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
