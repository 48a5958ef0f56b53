
struct U;
