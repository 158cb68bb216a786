// accepted
struct A<'a: 'static, T: 'static + ?Sized, F = &'static str>(&'a T, F) where T: 'static;
