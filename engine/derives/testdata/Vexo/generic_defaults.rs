struct Wrap<T: Copy = f64, const N: usize = 3>(T)
where
    T: Default,;
