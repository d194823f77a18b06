# No object of the system calls what writes a path but where scripts/write-calls-allowed.txt lets
# it (check_write_opens, on this build's objects), and the check names every way of writing a
# path in the cases built here, every name it knows among them (check_write_opens_cases).
include(${PROJECT_SOURCE_DIR}/cmake/KalvObjectList.cmake)
set(system_objects ${CMAKE_BINARY_DIR}/system_objects.txt)
kalv_object_list(${system_objects} platform library modelcalc tools app)
add_test(NAME check_write_opens
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-write-calls.sh ${CMAKE_BINARY_DIR}
        ${system_objects})

# write_call_cases(TARGET SOURCE HEADERS LIBS...): an object library of one object a case of
# SOURCE (each "defined(WRITE_CASE_<name>)" in it), compiled as the system's code is; the cases
# share the precompiled HEADERS (a ";"-list). Nothing links them.
set(case_objects)
function(write_call_cases target source headers)
    # A case added to SOURCE makes CMake read it again, so that its object is built.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} lines REGEX "defined\\(WRITE_CASE_[A-Za-z0-9_]+\\)")
    set(wrappers)
    foreach(line ${lines})
        string(REGEX REPLACE ".*WRITE_CASE_([A-Za-z0-9_]+)\\).*" "\\1" name "${line}")
        set(wrapper ${CMAKE_CURRENT_BINARY_DIR}/${target}/${name}.cpp)
        file(CONFIGURE OUTPUT ${wrapper} CONTENT "#define WRITE_CASE_${name}\n#include \"${source}\"\n")
        list(APPEND wrappers ${wrapper})
    endforeach()
    add_library(${target} OBJECT ${wrappers})
    target_link_libraries(${target} PRIVATE ${ARGN})
    target_precompile_headers(${target} PRIVATE ${headers})
    set(case_objects ${case_objects} "$<TARGET_OBJECTS:${target}>" PARENT_SCOPE)
endfunction()
# One object a C function of write_calls_c_names.txt, calling that function and nothing else.
set(c_names ${CMAKE_CURRENT_SOURCE_DIR}/scripts/write_calls_c_names.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${c_names})
file(STRINGS ${c_names} c_lines REGEX "^[A-Za-z_]")
set(c_cases)
foreach(line ${c_lines})
    string(REGEX REPLACE " .*" "" name "${line}")
    set(case ${CMAKE_CURRENT_BINARY_DIR}/write_calls_c_cases/c_${name}.cpp)
    file(CONFIGURE OUTPUT ${case}
        CONTENT "extern \"C\" int ${name}();\nint WriteCase() { return ${name}(); }\n")
    list(APPEND c_cases ${case})
endforeach()
add_library(write_calls_c_cases OBJECT ${c_cases})
# Declared without their arguments: not the compiler's own idea of the C library's functions.
target_compile_options(write_calls_c_cases PRIVATE -fno-builtin)
list(APPEND case_objects "$<TARGET_OBJECTS:write_calls_c_cases>")
write_call_cases(write_calls_cases ${CMAKE_CURRENT_SOURCE_DIR}/scripts/write_calls_cases.cpp
    "<filesystem>;<fstream>;<string>" kalv_platform)
if(KALV_BUILD_APP AND TARGET kalveno_app)
    find_package(Qt6 REQUIRED COMPONENTS Core Gui PrintSupport Widgets)
    set(qt_headers <QDesktopServices> <QDir> <QFile> <QFileDialog> <QFileSystemModel> <QImage>
        <QImageWriter> <QLibrary> <QPdfWriter> <QPluginLoader> <QPrinter> <QProcess>
        <QStandardPaths> <QTextDocumentWriter>)
    write_call_cases(write_calls_qt_cases
        ${CMAKE_CURRENT_SOURCE_DIR}/scripts/write_calls_qt_cases.cpp "${qt_headers}"
        kalv_platform Qt6::Core Qt6::Gui Qt6::PrintSupport Qt6::Widgets)
endif()
set(case_list ${CMAKE_BINARY_DIR}/write_call_case_objects.txt)
file(GENERATE OUTPUT ${case_list} CONTENT "$<JOIN:${case_objects},\n>\n")
add_test(NAME check_write_opens_cases
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/test_check_write_calls.sh ${case_list}
        ${system_objects} ${CMAKE_BINARY_DIR})
# The C library the system's objects are linked with, whose names of each call the check reads.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.so.6
    OUTPUT_VARIABLE c_library OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(test check_write_opens check_write_opens_cases)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "NM=${CMAKE_NM};LIBC=${c_library}")
endforeach()
