// Only in the sanitizer build. LeakSanitizer stops every thread of the
// process at its exit to look for leaks, and its tracer can crash on
// LibreOffice's threads going away then: the host ends with exit code 1
// after a good render, and the render counts as failed. The host is
// checked by AddressSanitizer and UndefinedBehaviorSanitizer still.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}
