#[repr(i64)]
enum Expressions {
    Block = { let x = 1; x << 2 },
    If = if cfg!(x) { 1 } else if true { 2 } else { 3 },
    Match = match 5 { 0 | 1 => 1, n @ 2..=9 if n > 3 => n, _ => 0 },
    Closure = (|a: i64| -> i64 { a * 2 })(4),
    Cast = -(1 as i64) as i64 + 'c' as i64 + b'x' as i64,
    Method = "abc".len() as i64 + [1, 2, 3][0] + (1, 2).1,
    Loop = loop { break 9 },
    Unsafe = unsafe { 7 },
    Struct = S { a: 1, ..Default::default() }.a,
    Range = (0..10).start,
    Labeled = 'outer: loop { break 'outer 11 },
    Consts = { const C: i64 = 12; C },
    Strings = r#"raw "x" str"#.len() as i64 + b"bytes".len() as i64 + c"c".count_bytes() as i64,
}
