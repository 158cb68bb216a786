struct Two { a: f64, b: f64 }
