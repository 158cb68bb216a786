/* Adds two ints, whose sum must fit in an int. */
int cc_sys_add(int a, int b) { return a + b; }
