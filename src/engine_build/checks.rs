//! Whether the objects and the archive the tools wrote form a plug-in that
//! rustc loads, told from their bytes, and what to say when they cannot.

use std::path::{Path, PathBuf};

use super::toolchain::Toolchain;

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
    if let Some(library) = linked {
        let (mut start, mut end, mut at) = (0, library.len(), 0);
        while at < library.len() {
            match library.as_bytes()[at] {
                b'=' => (start, end) = (at + 1, library.len()),
                b':' if end == library.len() => end = at,
                _ => {}
            }
            at += 1;
        }
        linked = library.get(start..end);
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
/// 8-byte magic, lost one. A thin archive (`ar --thin`) holds only the
/// headers and names its objects where they lie, so it must hold a header
/// and the file name of each.
pub fn check_archive(
    toolchain: &Toolchain,
    archive: &Path,
    objects: &[PathBuf],
) -> Result<(), String> {
    let size = |path: &Path| match std::fs::metadata(path) {
        Ok(metadata) => metadata.len(),
        Err(_) => 0,
    };
    let bytes = std::fs::read(archive).unwrap_or_default();
    let thin = bytes.starts_with(b"!<thin>\n");
    let mut members = 8;
    for object in objects {
        members += 60 + if thin { 0 } else { size(object) };
    }
    let named = |object: &PathBuf| {
        let name = object.file_name().and_then(|n| n.to_str()).unwrap_or("");
        !name.is_empty() && bytes.windows(name.len()).any(|w| w == name.as_bytes())
    };
    if bytes.len() as u64 >= members && (!thin || objects.iter().all(named)) {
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
