#[derive(Clone)]
pub(in crate::a) struct Generic<'a, 'b: 'a, T: ?Sized + Iterator<Item = &'a u8> + 'b, const N: usize = { 3 + 4 }, U = Vec<T>>(
    pub(crate) &'a mut [Option<<T as Iterator>::Item>; N],
)
where
    for<'c> U: Fn(&'c T) -> Box<dyn Send + 'c>,
    [u8; N]: Default;
