struct Meters(f64);
