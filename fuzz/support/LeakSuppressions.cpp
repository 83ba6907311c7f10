// Linked into every fuzz target: LeakSanitizer's default suppressions.
// libfontconfig keeps its configuration, loaded once per process, until
// exit; the project's own font code frees what it allocates. Without this
// a target stops on its first input with a leak report (exit 77) instead of
// fuzzing.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
