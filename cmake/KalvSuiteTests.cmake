# Run after a test program is built (cmake -P): lists its gtest suites and writes CTEST_FILE,
# one CTest test per suite, "PREFIX" followed by the suite's name, that runs every case of the
# suite in one process of the program (--gtest_filter=SUITE.*). A suite of disabled cases is
# left out, as gtest leaves it out of a run. Until CTest has timed a suite, its cases' number is
# its cost, so that the suites of many cases start first.
#
#   -D TEST_EXECUTABLE=... -D TEST_PREFIX=... -D TEST_WORKING_DIR=... -D CTEST_FILE=...
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKING_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE listed
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} did not list its tests (${result}):\n${listed}${errors}")
endif()

# The test of one suite, written once its cases are counted.
set(script "")
function(add_suite_test suite cases)
    if(suite STREQUAL "" OR suite MATCHES "(^|/)DISABLED_")
        return()
    endif()
    set(name "${TEST_PREFIX}${suite}")
    string(APPEND script
        "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES\n"
        "    WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]\n"
        "    ENVIRONMENT QT_QPA_PLATFORM=offscreen\n"
        "    COST ${cases})\n")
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
