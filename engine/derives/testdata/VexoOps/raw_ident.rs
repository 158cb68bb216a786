struct r#type(i32);
