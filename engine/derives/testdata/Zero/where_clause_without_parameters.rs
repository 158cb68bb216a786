struct Plain(f64) where f64: Copy;
