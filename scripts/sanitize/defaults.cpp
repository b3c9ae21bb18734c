// Default options of the sanitizer runtimes, linked into every program of
// the sanitizer build, so that test discovery, the asset generator and a
// test run by hand all stop at the first report and leave out the leaks of
// system libraries. Options set in the environment still take precedence.
extern "C" {

const char* __asan_default_options() { return "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"; }

const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

const char* __lsan_default_options() { return "suppressions=" STATION_LSAN_SUPPRESSIONS ":print_suppressions=0"; }
}
