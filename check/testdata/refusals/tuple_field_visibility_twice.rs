// refused at 4:14: expected type, found keyword `pub`
// two visibilities on one field
// rustc: expected type, found keyword `pub` at 4:14
struct A(pub pub u8);
