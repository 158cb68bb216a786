// accepted
struct A<T> where {}
