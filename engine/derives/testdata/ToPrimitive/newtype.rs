struct Meters(pub f64);
