struct M(core::primitive::f32);
