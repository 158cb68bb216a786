struct r#match(f32);
