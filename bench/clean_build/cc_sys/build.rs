fn main() {
    cc::Build::new().file("src/add.c").compile("cc_sys_add");
}
