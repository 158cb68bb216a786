//! Links a function written in C.

extern "C" {
    fn cc_sys_add(a: i32, b: i32) -> i32;
}

pub fn add(a: i32, b: i32) -> i32 {
    // SAFETY: the C function takes and returns plain integers.
    unsafe { cc_sys_add(a, b) }
}
