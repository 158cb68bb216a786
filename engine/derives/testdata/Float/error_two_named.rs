struct N { a: f32, b: f32 }
