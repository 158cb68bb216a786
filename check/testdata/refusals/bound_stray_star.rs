// refused at 4:19: expected trait bound
// `*` cannot start a bound
// rustc: expected `mut` or `const` keyword in raw pointer type at 4:19
struct A<T: Copy +* Clone>(T);
