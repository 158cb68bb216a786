struct Borrowed<'a>(Digits<'a>);
