# TOLVARN.EXE: every file of src/ but the other hosts', on the MS-DOS host.
# The program's objects are a library of their own, so that the tests can
# link them into a measuring image as well.
file(GLOB_RECURSE program_sources CONFIGURE_DEPENDS ${tolvarn_top}/src/*.cpp)
list(FILTER program_sources EXCLUDE REGEX "/src/dos/(posix|win32)/")
file(STRINGS ${tolvarn_top}/CMakeLists.txt project_line REGEX "^project\\(tolvarn VERSION ")
string(REGEX REPLACE ".*VERSION ([0-9.]+).*" "\\1" tolvarn_version "${project_line}")

add_library(tolvarn_objects OBJECT ${program_sources})
target_include_directories(tolvarn_objects PRIVATE ${tolvarn_top}/src ${PROJECT_SOURCE_DIR}/runtime)
target_compile_definitions(tolvarn_objects PRIVATE TOLVARN_VERSION="${tolvarn_version}")
target_compile_options(tolvarn_objects PRIVATE -std=c++20 -Os -Wall -Wextra -Werror)

msdos_program(tolvarn TOLVARN.EXE SOURCES $<TARGET_OBJECTS:tolvarn_objects>)
