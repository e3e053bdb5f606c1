#include <cstdio>

// The console front end of the horizontal dimension tool arrives with the form model.
int main() {
    std::puts("hdim: the horizontal dimension tool is not built yet.");
    return 0;
}
