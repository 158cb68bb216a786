// accepted
struct A where;
