struct Wide(core::num::Wrapping<u32>);
