
struct S;
