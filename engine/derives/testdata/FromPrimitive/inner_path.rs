struct Id(core::primitive::i64);
