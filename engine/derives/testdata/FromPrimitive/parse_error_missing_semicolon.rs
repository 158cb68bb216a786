struct Meters(f64)
