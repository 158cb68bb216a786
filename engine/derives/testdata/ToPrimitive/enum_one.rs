enum Single { Only }
