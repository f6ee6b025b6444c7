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
list(LENGTH reports count)
foreach(report IN LISTS reports)
    file(READ ${report} text)
    message("==== ${report}\n${text}")
endforeach()
message(FATAL_ERROR "${count} sanitizer reports in ${REPORTS}")
