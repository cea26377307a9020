#include <cstdio>
int main() { std::fputs("tessaly-host: not built yet\n", stderr); return 2; }
