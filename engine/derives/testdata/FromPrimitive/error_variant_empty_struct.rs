enum E { A {} }
