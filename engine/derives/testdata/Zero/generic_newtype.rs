struct Wrap<T>(T) where T: Copy;
