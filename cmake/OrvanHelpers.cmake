# Shared build helpers: libraries made from every source in a folder, and tests.

# orvan_folder_library(<target> <folder...> LIBS <libs...>)
# A static library of every .cpp/.h in the folders (not recursive).
function(orvan_folder_library target)
    cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS" ${ARGN})
    set(sources)
    foreach(folder IN LISTS ARG_FOLDERS)
        file(GLOB found CONFIGURE_DEPENDS
             ${folder}/*.cpp ${folder}/*.h ${folder}/*.qrc)
        list(APPEND sources ${found})
    endforeach()
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${target} STATIC ${sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# orvan_add_test(<name> SOURCES <files...> LIBS <libs...> [OFFSCREEN] [LABELS <l>])
# One test executable registered with CTest; widget tests run offscreen.
function(orvan_add_test name)
    cmake_parse_arguments(ARG "OFFSCREEN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # Test programs trust the CA a test makes for its run (src/CMakeLists.txt).
    set_target_properties(${name} PROPERTIES ORVAN_TEST_TRUST ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    target_compile_definitions(${name} PRIVATE
        ORVAN_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
        ORVAN_ARTIFACTS="${CMAKE_BINARY_DIR}/artifacts")
    add_test(NAME ${name} COMMAND ${name})
    # No session bus: a test never reaches the desktop's secret store of whoever
    # runs it (the password store's own test starts a bus and a store of its own).
    set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
            "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/orvan-tests-have-no-bus")
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${ARG_TIMEOUT})
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt.
function(orvan_add_child_folders)
    file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
