struct Wrap<T>(T) where;
