// The game binary. Until the window and the renderer exist it reports what it is.
#include <cstdio>

int main() {
    std::printf("Drawing Lessons: engine core only, no window yet.\n");
    return 0;
}
