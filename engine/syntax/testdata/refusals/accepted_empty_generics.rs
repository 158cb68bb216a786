// accepted
struct A<> {}
