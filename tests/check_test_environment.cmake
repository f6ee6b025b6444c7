# Fails when a registered test could carry out a real power action: the last
# VORPANE_POWER_DRYRUN in every test's environment must be 1; or when it
# starts its X server with xvfb-run, whose -a lets two tests started at once
# pick the same display (VORPANE_ON_OWN_DISPLAY gives each its own).
# Run as: cmake -DCTEST=<ctest> -DBUILD_DIR=<build folder> -P check_test_environment.cmake

execute_process(COMMAND ${CTEST} --show-only=json-v1
                WORKING_DIRECTORY ${BUILD_DIR}
                OUTPUT_VARIABLE json
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ctest could not list the tests (${rc})")
endif()

string(JSON count LENGTH "${json}" tests)
if(count LESS 2)
    message(FATAL_ERROR "ctest listed ${count} tests; the others are missing")
endif()

set(unguarded "")
set(racing "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON name GET "${json}" tests ${i} name)
    set(dryrun "")
    string(JSON nprops ERROR_VARIABLE noProps LENGTH "${json}" tests ${i} properties)
    if(NOT noProps AND nprops GREATER 0)
        math(EXPR lastProp "${nprops} - 1")
        foreach(p RANGE ${lastProp})
            string(JSON propName GET "${json}" tests ${i} properties ${p} name)
            if(NOT propName STREQUAL "ENVIRONMENT")
                continue()
            endif()
            string(JSON nvars LENGTH "${json}" tests ${i} properties ${p} value)
            math(EXPR lastVar "${nvars} - 1")
            foreach(v RANGE ${lastVar})
                string(JSON var GET "${json}" tests ${i} properties ${p} value ${v})
                if(var MATCHES "^VORPANE_POWER_DRYRUN=(.*)$")
                    set(dryrun "${CMAKE_MATCH_1}")
                endif()
            endforeach()
        endforeach()
    endif()
    if(NOT dryrun STREQUAL "1")
        list(APPEND unguarded ${name})
    endif()
    string(JSON command ERROR_VARIABLE noCommand GET "${json}" tests ${i} command)
    if(NOT noCommand AND command MATCHES "xvfb-run")
        list(APPEND racing ${name})
    endif()
endforeach()

if(unguarded)
    list(JOIN unguarded ", " names)
    message(FATAL_ERROR "Without the power dry run (register them with vorpane_test_environment): ${names}")
endif()
if(racing)
    list(JOIN racing ", " names)
    message(FATAL_ERROR "Started through xvfb-run (use VORPANE_ON_OWN_DISPLAY): ${names}")
endif()
message(STATUS "${count} tests, each with the power dry run, none through xvfb-run")
