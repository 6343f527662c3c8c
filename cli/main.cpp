#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    (void)argc; (void)argv;
    std::puts("tolvera-cli: commands come with the dictionary.");
    return 0;
}
