// accepted
struct A<const N: usize = { 3 + 4 }, const M: i8 = -3>;
