# kalv_add_test_folder(FOLDER LIBS...): every tests/FOLDER/test_*.cpp goes into one test program
# per folder, FOLDER_tests ("/" as "_"), linked once: a program per file cost as much linking
# and test discovery as compiling. A test file's own helpers are therefore static or in an
# anonymous namespace, and a gtest suite name is used by one file only.
# The third-party and standard headers most test files include are precompiled once per program
# (kalv_precompile_headers): parsing them was a third of compiling a test file.
# Each gtest case still runs in its own process (gtest_discover_tests), which keeps the library's
# process-wide working storage fresh for every case; a case's name is "FOLDER/Suite.Case".
function(kalv_add_test_folder folder)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/test_*.cpp)
    string(REPLACE "/" "_" target "${folder}_tests")
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARGN} kalv_test_support GTest::gtest GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
        KALV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data"
        KALV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
        KALV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    kalv_precompile_headers(${target} <gtest/gtest.h> <algorithm> <array> <cmath>
        <filesystem> <functional> <limits> <map> <optional> <set> <sstream> <string> <vector>)
    if("Qt6::Test" IN_LIST ARGN)
        kalv_precompile_headers(${target} <QApplication> <QDir> <QFile> <QImage>
            <QLabel> <QLineEdit> <QMdiArea> <QMdiSubWindow> <QPointer> <QPushButton>
            <QRegularExpression> <QString> <QStringList> <QTest> <QTextEdit> <QTimer>)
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
