enum E { A() }
