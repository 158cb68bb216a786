// accepted
struct A<T,>(T,) where T: Copy,;
