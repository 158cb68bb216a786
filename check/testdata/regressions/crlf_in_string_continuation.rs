#[doc = "a\

b"]
struct Continued(u8);
