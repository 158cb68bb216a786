struct Meters(f64) extra
