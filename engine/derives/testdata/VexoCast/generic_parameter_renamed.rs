struct Wrap<T, U>(Pair<T, U, T1>);
