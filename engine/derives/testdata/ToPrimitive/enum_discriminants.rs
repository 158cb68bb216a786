enum Signed { MinusOne = -1, Big = 1 << 40 }
