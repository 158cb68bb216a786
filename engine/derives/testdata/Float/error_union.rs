union U { a: f32 }
