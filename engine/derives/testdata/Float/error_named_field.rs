struct N { a: f32 }
