// accepted
union union { union: u8 }
