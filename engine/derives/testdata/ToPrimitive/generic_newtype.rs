struct Wrap<T>(T);
