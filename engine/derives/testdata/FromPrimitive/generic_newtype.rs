struct Wrap<T: Copy>(T) where T: Default;
