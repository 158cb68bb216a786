// accepted
struct A { pub(crate) a: u8, pub(in crate::x) b: u8, pub(self) c: u8, pub(super) d: u8 }
