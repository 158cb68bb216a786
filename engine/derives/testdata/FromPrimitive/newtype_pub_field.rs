/// Distance in meters.
#[derive(Clone, Copy)]
pub struct Meters(#[doc = "inner"] pub f64);
