# -DVORPANE_SANITIZE=ON: every target of the tree - the program, the child
# programs it starts (zomrecord, tranzo, sonmerge, pixweave, zominfo,
# marionelhost, marioneldraw, cardprobe) and the tests - is compiled and linked with
# AddressSanitizer (LeakSanitizer included) and UndefinedBehaviorSanitizer.
# The tests run with the options below (see vorpane_test_environment). An
# AddressSanitizer or LeakSanitizer report goes to a file of the build's
# sanitizer folder, so a report of a child program whose error output a test
# keeps to itself is not lost, and the test sanitizer_reports_check, run after
# all others, fails with every report. UndefinedBehaviorSanitizer stops the
# process instead (below): its test fails, or the test that started it sees a
# child program end by a signal.

set(VORPANE_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer)
add_compile_options(${VORPANE_SANITIZE_FLAGS})
add_link_options(${VORPANE_SANITIZE_FLAGS})

set(VORPANE_SANITIZER_REPORTS ${CMAKE_BINARY_DIR}/sanitizer-reports)
file(MAKE_DIRECTORY ${VORPANE_SANITIZER_REPORTS})
set(VORPANE_SANITIZER_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/cmake/sanitizer)

# UndefinedBehaviorSanitizer writes to standard error whatever log_path
# says, and a process that goes on after its report ends well: it stops the
# process at the first report instead, so the test fails and shows it.
# detect_stack_use_after_return: a thread or a late callback that writes into
# a stack frame which has returned is caught where it writes.
# LeakSanitizer is on by default; a program may turn it off for itself (the
# renderer's host, marionel/host/sanitizeroptions.cpp), so it is not named.
# The options are joined with ':' and must not hold ';' (a CMake list).
set(VORPANE_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=log_path=${VORPANE_SANITIZER_REPORTS}/report:log_exe_name=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
    "LSAN_OPTIONS=suppressions=${VORPANE_SANITIZER_SUPPRESSIONS}/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1:suppressions=${VORPANE_SANITIZER_SUPPRESSIONS}/ubsan.supp"
    # Qt's X plugin loads Mesa's software GL driver for a window on Xvfb, and
    # the driver is unloaded before the exit: a block it keeps is then a leak
    # in a module LeakSanitizer cannot name, so no suppression can take it.
    # Nothing here draws with GL.
    "QT_XCB_GL_INTEGRATION=none")
