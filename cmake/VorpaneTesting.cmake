# vorpane_test_environment(<test> [<NAME=value>...])
# The test's environment: the power actions' dry run, then the given
# variables. Every test is registered through it, so no test process can
# power the machine off; the one test of the real command lifts the dry run
# inside itself.
# VORPANE_TEST_RUN names the shared blocks of this build's tests apart from
# those of another checkout's tests running at the same time.
# The tests' slide renders queue at the one LibreOffice profile of the build's
# render cache, and a run's wait there counts against its time limit: the
# limit covers the queue of a loaded machine, the CTest limits still bound it.
# With VORPANE_SANITIZE the sanitizers' options come first (a test may set
# its own after them), and every test runs between the clearing and the
# check of the sanitizer reports.
function(vorpane_test_environment name)
    string(SHA1 run "${CMAKE_BINARY_DIR}")
    string(SUBSTRING "${run}" 0 12 run)
    set(sanitizer "")
    if(VORPANE_SANITIZE)
        set(sanitizer ${VORPANE_SANITIZER_ENVIRONMENT})
        if(NOT name MATCHES "^sanitizer_reports")
            set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED sanitizer_reports)
        endif()
    endif()
    # At the end of the folder, once every limit of the test is set; the
    # name is put in now, as a deferred call reads its variables late.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL vorpane_test_limits [[${name}]])")
    math(EXPR render "900 * ${VORPANE_TEST_SLOWDOWN}")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
                         "${sanitizer};VORPANE_POWER_DRYRUN=1;VORPANE_TEST_RUN=${run};VORPANE_RENDER_TIMEOUT=${render};${ARGN}")
endfunction()

# VORPANE_TEST_SLOWDOWN: how many times slower every program of the build
# runs than the tests' limits assume; the sanitizer build's programs, and the
# LibreOffice run inside the renderer's host, are that much slower. The
# tests' own waits (zotestwait.h) grow by it at compile time, and
# vorpane_test_limits grows the CTest limit by it.
# Qt's own watchdog of one test function (300 s unless told) would end a
# long function on a loaded machine before the test's own waits run out and
# say what they saw; Qt 5.15's keeps counting from an earlier function when
# the next one starts at once, so it bounds much of a program's run. It
# follows the CTest limit.
if(VORPANE_SANITIZE)
    set(VORPANE_TEST_SLOWDOWN 4)
else()
    set(VORPANE_TEST_SLOWDOWN 1)
endif()

function(vorpane_test_limits name)
    get_test_property(${name} TIMEOUT limit)
    if(NOT limit)
        set(limit 1500)   # CTest's own default
    endif()
    math(EXPR limit "${limit} * ${VORPANE_TEST_SLOWDOWN}")
    set_property(TEST ${name} PROPERTY TIMEOUT ${limit})
    # A tenth short of it: a function still running then has its stacks
    # printed by Qt before CTest ends the program without a word.
    math(EXPR watchdog "${limit} * 900")
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT QTEST_FUNCTION_TIMEOUT=${watchdog})
endfunction()

# add_test(... COMMAND ${VORPANE_ON_OWN_DISPLAY} <program> <args>...)
# Runs a test on an X server of its own (tests/support/on-own-display.sh):
# tests started at the same time never share a display or race for one.
set(VORPANE_ON_OWN_DISPLAY /bin/sh ${CMAKE_BINARY_DIR}/tests/on-own-display.sh)

# vorpane_uses_presentations(<test>...)
# The tests get the shared presentations made before they start, by the
# fixture maker in tests/support, not each by the first test that asks.
function(vorpane_uses_presentations)
    set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED presentations)
endfunction()

# vorpane_add_test(<name> LABEL <label> SOURCES <files...> [LIBS <targets...>] [TIMEOUT <s>])
# One Qt Test program per call, registered with CTest and run headless.
function(vorpane_add_test name)
    cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT T_LABEL)
        set(T_LABEL unit)
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
    # Its waits (zotestwait.h) are every test's.
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
    vorpane_test_environment(${name} QT_QPA_PLATFORM=offscreen VORPANE_BIN_DIR=${VORPANE_BIN_DIR}
                             VORPANE_BUILD_DIR=${CMAKE_BINARY_DIR})
    if(TARGET runtime_data)
        add_dependencies(${name} runtime_data)
    endif()
    if(presentationfixtures IN_LIST T_LIBS)
        vorpane_uses_presentations(${name})
    endif()
endfunction()
