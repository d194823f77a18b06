# Run after a test program is built (cmake -P): lists its gtest suites and writes CTEST_FILE,
# one CTest test per suite, "PREFIX" followed by the suite's name, that runs every case of the
# suite in one process of the program (--gtest_filter=SUITE.*). A suite of disabled cases is
# left out, as gtest leaves it out of a run.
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

# A suite's line starts in the first column and ends in "." (before a "  # TypeParam = ..."
# comment); its cases' lines are indented.
string(REPLACE ";" "\\;" listed "${listed}")
string(REPLACE "\n" ";" lines "${listed}")
set(script "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        if(suite MATCHES "(^|/)DISABLED_")
            continue()
        endif()
        set(name "${TEST_PREFIX}${suite}")
        string(APPEND script
            "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${name}]==] PROPERTIES\n"
            "    WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]\n"
            "    ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
    endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
