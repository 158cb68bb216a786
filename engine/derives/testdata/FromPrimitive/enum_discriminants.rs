enum Signed { MinusOne = -1, Zero = 0, Big = 1 << 40, Char = b'a' as isize }
