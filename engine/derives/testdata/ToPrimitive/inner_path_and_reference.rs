struct Id<'a>(&'a core::primitive::i64);
