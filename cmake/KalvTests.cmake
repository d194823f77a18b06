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
    # End-to-end tests load the built libraries and register them with the command.
    foreach(runtime Kalvlib4 KalvModelCalc kalv-regsvr)
        if(TARGET ${runtime})
            add_dependencies(${target} ${runtime})
        endif()
    endforeach()
    gtest_discover_tests(${target}
        TEST_PREFIX "${folder}/"
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
endfunction()
