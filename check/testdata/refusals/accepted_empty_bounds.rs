// accepted
struct A<T> where T: {}
