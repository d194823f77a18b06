# kalv_add_test_folder(FOLDER LIBS...): every tests/FOLDER/test_*.cpp goes into one test program
# per folder, FOLDER_tests ("/" as "_"), linked once: a program per file cost as much linking
# and test discovery as compiling. A test file's own helpers are therefore static or in an
# anonymous namespace, and a gtest suite name is used by one file only.
# A test program's own code is compiled unoptimised in every build: what it tests comes
# optimised from the library and program targets, and -O0 halves the compiling of a test file.
# The third-party and standard headers that test files include are precompiled once for all the
# test programs with Qt and once for those without (kalv_shared_precompiled_headers), so the
# test programs' compile definitions are the same; the folder's data folder comes from a
# generated header, "test_data_dir.h", instead of the command line.
# Each gtest case still runs in its own process (gtest_discover_tests), which keeps the library's
# process-wide working storage fresh for every case; a case's name is "FOLDER/Suite.Case".
# A process's start (and under the sanitizers its leak check at the end) costs more than most
# cases, so the whole runs of scripts/test.sh (KALV_TEST_PROCESS_PER_SUITE) run the cases of a
# gtest suite one after another in one process, a CTest test "FOLDER/Suite" each; every case
# still runs and is checked.
option(KALV_TEST_PROCESS_PER_SUITE "Run the cases of each gtest suite in one process" OFF)
# With a process per suite: the seconds each suite took in an earlier run, so that CTest starts
# the longest first (scripts/test.sh gives the sanitizer tree the first suite's times).
set(KALV_SUITE_TIMES "" CACHE FILEPATH "Lines NAME RUNS SECONDS of an earlier run's suites")
set(KALV_TEST_UNITY_BATCH 16 CACHE STRING
    "Test files compiled together in a test program's unity build")
function(kalv_add_test_folder folder)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/test_*.cpp)
    string(REPLACE "/" "_" target "${folder}_tests")
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARGN} kalv_test_support GTest::gtest GTest::gtest_main)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_include)
    file(CONFIGURE OUTPUT ${generated}/test_data_dir.h CONTENT
        "// The test folder's data folder: golden files and input files.\n#pragma once\n#define KALV_TEST_DATA_DIR \"${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data\"\n")
    target_include_directories(${target} PRIVATE ${generated})
    target_compile_definitions(${target} PRIVATE
        KALV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
        KALV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_compile_options(${target} PRIVATE -O0)
    # The test files of a folder are compiled a few to a file (a unity build): each file costs
    # mostly the loading of the precompiled headers, so together they compile in a fraction of
    # the time. A test file's own names are therefore distinct from those of the other files of
    # its folder, and a using-directive stays inside the file's own namespace. gcc warns of a
    # type that uses another file's anonymous namespace as if the file were a header.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE ${KALV_TEST_UNITY_BATCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    # Linked position-dependent: a test program starts once for every case, and the loader's
    # relocating of a position-independent one cost an eighth of the processor time of a run of
    # short cases under the sanitizers. Qt still wants the code compiled position-independent.
    target_link_options(${target} PRIVATE -no-pie)
    set(headers <gtest/gtest.h> <algorithm> <array> <cmath> <filesystem> <functional> <limits>
        <map> <optional> <set> <sstream> <string> <vector>)
    if("Qt6::Test" IN_LIST ARGN)
        kalv_shared_precompiled_headers(${target} qt_tests ${headers} <QApplication> <QDir>
            <QFile> <QImage> <QLabel> <QLineEdit> <QMdiArea> <QMdiSubWindow> <QPointer>
            <QPushButton> <QRegularExpression> <QString> <QStringList> <QTest> <QTextEdit>
            <QTimer>)
    else()
        kalv_shared_precompiled_headers(${target} tests ${headers})
    endif()
    # End-to-end tests load the built libraries, register them with the command and read the
    # shipped data files beside them, as the program does.
    add_dependencies(${target} kalveno_runtime)
    if(KALV_TEST_PROCESS_PER_SUITE)
        kalv_discover_suites(${target} "${folder}/")
    else()
        gtest_discover_tests(${target}
            TEST_PREFIX "${folder}/"
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# kalv_discover_suites(TARGET PREFIX): once TARGET is built, a CTest test per gtest suite of it
# (cmake/KalvSuiteTests.cmake), read by CTest from the file that lists them.
function(kalv_discover_suites target prefix)
    set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        BYPRODUCTS ${tests_file}
        COMMAND ${CMAKE_COMMAND}
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_PREFIX=${prefix}"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "CTEST_FILE=${tests_file}"
            -D "SUITE_TIMES=${KALV_SUITE_TIMES}"
            -P ${PROJECT_SOURCE_DIR}/cmake/KalvSuiteTests.cmake
        VERBATIM)
    file(WRITE ${include_file}
        "if(EXISTS \"${tests_file}\")\n  include(\"${tests_file}\")\nelse()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
