# TOLVARN.EXE: every file of src/ but the other hosts', on the MS-DOS host.
file(GLOB_RECURSE program_sources CONFIGURE_DEPENDS ${tolvarn_top}/src/*.cpp)
list(FILTER program_sources EXCLUDE REGEX "/src/dos/(posix|win32)/")
file(STRINGS ${tolvarn_top}/CMakeLists.txt project_line REGEX "^project\\(tolvarn VERSION ")
string(REGEX REPLACE ".*VERSION ([0-9.]+).*" "\\1" tolvarn_version "${project_line}")

msdos_program(tolvarn TOLVARN.EXE SOURCES ${program_sources})
target_include_directories(tolvarn PRIVATE ${tolvarn_top}/src)
target_compile_definitions(tolvarn PRIVATE TOLVARN_VERSION="${tolvarn_version}")
target_compile_options(tolvarn PRIVATE -std=c++20 -Os -Wall -Wextra -Werror)
