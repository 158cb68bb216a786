struct Meters(f64); fn extra() {}
