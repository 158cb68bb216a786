enum r#type { r#fn() }
