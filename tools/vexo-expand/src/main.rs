//! vexo-expand: runs one derive of vexo_derive on a type definition and
//! prints what the compiler would get back, or checks that every struct, enum
//! and union definition of source files parses (`--scan`). `vexo-expand
//! --help` tells the rest.
//!
//! The command line is C++ (main.cpp), over the same engine the plug-in
//! compiles; this entry hands it the arguments.

use std::ffi::CString;
use std::os::raw::{c_char, c_int};

extern "C" {
    fn vexo_expand_main(argc: c_int, argv: *mut *mut c_char) -> c_int;
}

fn main() {
    let args: Vec<CString> = std::env::args_os().map(c_string).collect();
    let mut argv: Vec<*mut c_char> = args.iter().map(|a| a.as_ptr() as *mut c_char).collect();
    argv.push(std::ptr::null_mut());
    restore_sigpipe();
    let argc = c_int::try_from(args.len()).expect("fewer arguments than c_int holds");
    // SAFETY: argv holds argc pointers to NUL-terminated strings that outlive
    // the call, then a null pointer, as a C `main` gets them; the entry
    // neither keeps nor writes through them.
    let status = unsafe { vexo_expand_main(argc, argv.as_mut_ptr()) };
    // `exit` flushes the C streams the command line wrote to.
    std::process::exit(status);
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
