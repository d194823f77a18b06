# cmake -DAPP_DIR=... -P parent_includes.cmake: fails, naming the lines, when a file of the
# program includes by a path that climbs out of its folder ("../shell/..."). The compiler looks
# beside the including file before the layer's include root, so such a path would pass by the
# layers.
file(GLOB_RECURSE files ${APP_DIR}/*.cpp ${APP_DIR}/*.h)
set(found)
foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
    foreach(line ${lines})
        list(APPEND found "${file}: ${line}")
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n" found)
    message(FATAL_ERROR "Includes that climb out of their folder:\n${found}")
endif()
