// accepted
struct A(pub (u8,));
