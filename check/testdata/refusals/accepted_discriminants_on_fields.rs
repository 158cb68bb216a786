// accepted
enum E { A { x: u8 } = 1, B(u8) = 2, C = 3 }
