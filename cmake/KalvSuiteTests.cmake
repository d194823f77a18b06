# Run after a test program is built (cmake -P): lists its gtest suites and writes CTEST_FILE,
# one CTest test per suite, "PREFIX" followed by the suite's name, that runs every case of the
# suite in one process of the program (--gtest_filter=SUITE.*). A suite of disabled cases is
# left out, as gtest leaves it out of a run. A suite's cost, by which CTest starts the costliest
# first, is the seconds SUITE_TIMES gives it (lines "NAME RUNS SECONDS", as an earlier run timed
# it), else its cases' number, so that the suites of many cases start first. CTest orders by a
# cost the test declares and never by its own timings of the test.
#
#   -D TEST_EXECUTABLE=... -D TEST_PREFIX=... -D TEST_WORKING_DIR=... -D CTEST_FILE=...
#   [-D SUITE_TIMES=...]
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE listed
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} did not list its tests (${result}):\n${listed}${errors}")
endif()

# The suites' names and their seconds, where an earlier run timed them.
set(timed_names "")
set(timed_seconds "")
if(SUITE_TIMES AND EXISTS "${SUITE_TIMES}")
    file(STRINGS "${SUITE_TIMES}" timed_lines)
    foreach(line IN LISTS timed_lines)
        if(line MATCHES "^(.+) [0-9]+ ([0-9.eE+-]+)$")
            list(APPEND timed_names "${CMAKE_MATCH_1}")
            list(APPEND timed_seconds "${CMAKE_MATCH_2}")
        endif()
    endforeach()
endif()

# The test of one suite, written once its cases are counted.
set(script "")
function(add_suite_test suite cases)
    if(suite STREQUAL "" OR suite MATCHES "(^|/)DISABLED_")
        return()
    endif()
    set(name "${TEST_PREFIX}${suite}")
    set(cost ${cases})
    list(FIND timed_names "${name}" timed)
    if(timed GREATER -1)
        list(GET timed_seconds ${timed} cost)
    endif()
    string(APPEND script
        "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES\n"
        "    WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]\n"
        "    ENVIRONMENT QT_QPA_PLATFORM=offscreen\n"
        "    COST ${cost})\n")
    set(script "${script}" PARENT_SCOPE)
endfunction()

# A suite's line starts in the first column and ends in "." (before a "  # TypeParam = ..."
# comment); its cases' lines are indented; gtest_main says first where main() comes from. Any
# other line, or a case before the first suite, stops the build: a case the list did not place
# in a suite would never run.
string(REPLACE ";" "\\;" listed "${listed}")
string(REPLACE "\n" ";" lines "${listed}")
set(suite "")
set(cases 0)
foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^Running main\\(\\) from ")
        continue()
    elseif(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
        math(EXPR cases "${cases} + 1")
        continue()
    elseif(NOT line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        message(FATAL_ERROR "${TEST_EXECUTABLE} listed a line of no suite: \"${line}\"")
    endif()
    set(next "${CMAKE_MATCH_1}")
    add_suite_test("${suite}" ${cases})
    set(suite "${next}")
    set(cases 0)
endforeach()
add_suite_test("${suite}" ${cases})
file(WRITE "${CTEST_FILE}" "${script}")
