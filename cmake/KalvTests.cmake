# kalv_add_test_folder(FOLDER LIBS...): every tests/FOLDER/test_*.cpp becomes one test
# program, so that a test file of one area never stops another area's tests from building.
# Each gtest case runs in its own process (gtest_discover_tests), which keeps the library's
# process-wide working storage fresh for every case.
function(kalv_add_test_folder folder)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/test_*.cpp)
    foreach(src ${sources})
        get_filename_component(name ${src} NAME_WE)
        set(target ${folder}_${name})
        string(REPLACE "/" "_" target ${target})
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE ${ARGN} kalv_test_support GTest::gtest GTest::gtest_main)
        target_compile_definitions(${target} PRIVATE
            KALV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${folder}/data"
            KALV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
            KALV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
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
    endforeach()
endfunction()
