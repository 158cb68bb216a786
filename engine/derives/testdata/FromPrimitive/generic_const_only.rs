struct Fixed<const N: usize>(f64);
