struct Types(
    (fn(u8, ...) -> !, unsafe extern "C" fn(x: *const i8) -> *mut u8),
    impl Iterator<Item = (i32, [u64; 2])>,
    &'static dyn for<'x> Fn(&'x str) -> Result<(), std::fmt::Error>,
    ::core::marker::PhantomData<(Self, crate::A<{ N }, 'static>)>,
    m!(any tokens ; here),
);
