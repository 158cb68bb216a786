struct Borrowed<'a>(&'a i32);
