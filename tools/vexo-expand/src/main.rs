//! vexo-expand: runs one derive of vexo_derive on a type definition and
//! prints what the compiler would get back, or checks that every struct, enum
//! and union definition of source files parses (`--scan`). `vexo-expand
//! --help` tells the rest.
//!
//! The command line is C++ (main.cpp), over the same engine the plug-in
//! compiles; this entry hands it the arguments.

use std::ffi::{CString, OsString};
use std::os::raw::{c_char, c_int};

extern "C" {
    fn vexo_expand_main(argc: c_int, argv: *mut *mut c_char, version: *const c_char) -> c_int;
}

/// What `--version` prints: this package's version, NUL-terminated for C.
const VERSION: &str = concat!(env!("CARGO_PKG_VERSION"), "\0");

fn main() {
    restore_sigpipe();
    let status = run(std::env::args_os());
    // `exit` flushes the C streams the command line wrote to.
    std::process::exit(status);
}

/// The command line on `args`, the program's name first; its exit status.
fn run(args: impl Iterator<Item = OsString>) -> c_int {
    let args: Vec<CString> = args.map(c_string).collect();
    let mut argv: Vec<*mut c_char> = args.iter().map(|a| a.as_ptr() as *mut c_char).collect();
    argv.push(std::ptr::null_mut());
    let argc = c_int::try_from(args.len()).expect("fewer arguments than c_int holds");
    // SAFETY: argv holds argc pointers to NUL-terminated strings that outlive
    // the call, then a null pointer, as a C `main` gets them, and VERSION is
    // a static NUL-terminated string; the entry neither keeps nor writes
    // through them past the call.
    unsafe { vexo_expand_main(argc, argv.as_mut_ptr(), VERSION.as_ptr().cast()) }
}

/// An argument's bytes as the C entry reads them: as they are on Unix, in
/// UTF-8 elsewhere (the file names of Windows are UTF-16).
fn c_string(arg: std::ffi::OsString) -> CString {
    #[cfg(unix)]
    let bytes = std::os::unix::ffi::OsStringExt::into_vec(arg);
    #[cfg(not(unix))]
    let bytes = arg.to_string_lossy().into_owned().into_bytes();
    // No argument holds a NUL: the system's strings end at one.
    CString::new(bytes).expect("an argument without a NUL byte")
}

/// Rust ignores SIGPIPE; a command-line tool whose reader went away (`|
/// head`) ends quietly instead, as the CMake build's does.
#[cfg(unix)]
fn restore_sigpipe() {
    extern "C" {
        fn signal(signum: c_int, handler: usize) -> usize;
    }
    const SIGPIPE: c_int = 13;
    const SIG_DFL: usize = 0;
    // SAFETY: setting a signal's disposition to the default before any
    // thread starts.
    unsafe {
        signal(SIGPIPE, SIG_DFL);
    }
}

#[cfg(not(unix))]
fn restore_sigpipe() {}

/// The entry as `main` calls it, with standard output caught in a file: the
/// package's version reaches `--version` (the CMake build's is checked
/// against Cargo.toml by vexo_expand_test.cpp).
#[cfg(all(test, unix))]
mod tests {
    use std::ffi::OsString;
    use std::os::raw::{c_int, c_void};
    use std::os::unix::io::AsRawFd;

    extern "C" {
        fn dup(fd: c_int) -> c_int;
        fn dup2(fd: c_int, to: c_int) -> c_int;
        fn close(fd: c_int) -> c_int;
        fn fflush(stream: *mut c_void) -> c_int;
    }

    /// The exit status and standard output of the command line on `args`.
    fn stdout_of(args: &[&str]) -> (c_int, String) {
        let path = std::env::temp_dir().join(format!("vexo-expand-stdout-{}", std::process::id()));
        let file = std::fs::File::create(&path).expect("a scratch file");
        let argv = std::iter::once("vexo-expand").chain(args.iter().copied());
        // SAFETY: file descriptor 1 is set aside, pointed at the file for the
        // call and put back; every C stream is flushed before each switch.
        let status = unsafe {
            fflush(std::ptr::null_mut());
            let saved = dup(1);
            assert!(saved >= 0 && dup2(file.as_raw_fd(), 1) == 1);
            let status = super::run(argv.map(OsString::from));
            fflush(std::ptr::null_mut());
            assert!(dup2(saved, 1) == 1 && close(saved) == 0);
            status
        };
        let out = std::fs::read_to_string(&path).expect("the caught output");
        std::fs::remove_file(&path).expect("the scratch file removed");
        (status, out)
    }

    #[test]
    fn version_is_the_packages_in_both_modes() {
        let want = format!("vexo-expand {}\n", env!("CARGO_PKG_VERSION"));
        for args in [&["--version"][..], &["-V"], &["--scan", "--version"]] {
            assert_eq!(stdout_of(args), (0, want.clone()), "vexo-expand {args:?}");
        }
    }
}
