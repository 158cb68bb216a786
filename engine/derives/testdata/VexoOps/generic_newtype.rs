struct Wrap<'a, T: Copy>(&'a T) where T: Default;
