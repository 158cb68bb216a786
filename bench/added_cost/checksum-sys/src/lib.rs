//! Bindings to a small C library compiled by the build script.

extern "C" {
    fn checksum_adler32(data: *const u8, len: usize) -> u32;
}

/// The Adler-32 checksum of `data`.
pub fn adler32(data: &[u8]) -> u32 {
    // SAFETY: the pointer and length come from one live slice, which the C
    // function only reads.
    unsafe { checksum_adler32(data.as_ptr(), data.len()) }
}
