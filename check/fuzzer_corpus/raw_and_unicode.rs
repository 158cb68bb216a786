/// Ünïcödé doc
enum r#enum {
    r#match = 1,
    Größe,
    数字 = 0x7f_i64 as isize,
    r#_x,
}
