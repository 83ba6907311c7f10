// Stands in for the desktop's URL opener in tests: writes its argument
// vector, each argument followed by a zero byte, to the file named by
// $ARGV_RECORDER_FILE (appending, so several starts can be told apart).
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::puts(
            "Usage: argv_recorder ARGS...\n\nAppends its argument vector, each argument followed by a "
            "zero byte, to the file named by $ARGV_RECORDER_FILE (a test's stand-in for xdg-open).");
        return 0;
    }
    const char* path = std::getenv("ARGV_RECORDER_FILE");
    if (path == nullptr) {
        return 2;
    }
    std::FILE* out = std::fopen(path, "ab");
    if (out == nullptr) {
        return 1;
    }
    for (int i = 0; i < argc; ++i) {
        std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
