enum r#match { r#fn, Plain }
