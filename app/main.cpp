#include <cstdio>

int main() {
    std::puts("bikerace");
    return 0;
}
