union Bits { f: f32, u: u32 }
