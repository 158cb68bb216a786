struct Named { value: f64 }
