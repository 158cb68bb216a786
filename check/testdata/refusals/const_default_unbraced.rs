// refused at 4:27: expressions must be enclosed in braces to be used as const generic arguments
// a const default that is more than a literal needs braces
// rustc: expressions must be enclosed in braces to be used as const generic arguments at 4:27
struct A<const N: usize = 3 + 4>;
