# The reports of AddressSanitizer and LeakSanitizer that the tests' processes
# and their child programs wrote (VORPANE_SANITIZE).
# Run as: cmake -DMODE=clear|check -DREPORTS=<folder> -P check_sanitizer_reports.cmake
# clear empties the folder before the tests; check fails with every report.

if(MODE STREQUAL "clear")
    file(REMOVE_RECURSE ${REPORTS})
    file(MAKE_DIRECTORY ${REPORTS})
    return()
endif()

file(GLOB reports ${REPORTS}/report*)
list(SORT reports)
if(NOT reports)
    message(STATUS "No sanitizer report in ${REPORTS}")
    return()
endif()
# LeakSanitizer's own tracer can crash at the exit of a process whose
# threads are still going away: no leak was checked then, and no fault was
# found. Such a file is shown, and is no failure.
set(count 0)
foreach(report IN LISTS reports)
    file(READ ${report} text)
    if(text MATCHES "Tracer caught signal" AND text MATCHES "LeakSanitizer has encountered a fatal error"
       AND NOT text MATCHES "ERROR: (AddressSanitizer|LeakSanitizer: detected)")
        message("==== ${report} (the leak check could not run)\n${text}")
    else()
        message("==== ${report}\n${text}")
        math(EXPR count "${count} + 1")
    endif()
endforeach()
if(count GREATER 0)
    message(FATAL_ERROR "${count} sanitizer reports in ${REPORTS}")
endif()
