# The logic tests as the other builds run them, built for DOS and run under
# DOSBox, one start per test program: the program's logic on the MS-DOS
# host's file system (drive C:, an empty directory DOSBox mounts) and the
# in-memory DOS file system, and a test header of our own (gtest/) in place
# of GoogleTest's.

# The program's logic: every file of src/ but the hosts' and the entry.
file(GLOB_RECURSE logic_sources CONFIGURE_DEPENDS ${tolvarn_top}/src/*.cpp)
list(FILTER logic_sources EXCLUDE REGEX "/src/dos/(posix|win32|msdos)/|/src/main\\.cpp$")
file(STRINGS ${tolvarn_top}/CMakeLists.txt project_line REGEX "^project\\(tolvarn VERSION ")
string(REGEX REPLACE ".*VERSION ([0-9.]+).*" "\\1" tolvarn_version "${project_line}")
add_library(msdos_logic STATIC ${logic_sources})
target_include_directories(msdos_logic PUBLIC ${tolvarn_top}/src ${PROJECT_SOURCE_DIR}/runtime)
target_compile_options(msdos_logic PUBLIC -std=c++20 -O2 -Wall -Wextra -Werror)
target_compile_definitions(msdos_logic PRIVATE TOLVARN_VERSION="${tolvarn_version}")

# The MS-DOS host's pieces the tests' host drive runs on: all but its Host.
file(GLOB host_sources CONFIGURE_DEPENDS ${tolvarn_top}/src/dos/msdos/*.cpp)
list(FILTER host_sources EXCLUDE REGEX "/Host\\.cpp$")

# The test header's runner and the support the logic tests share.
add_library(msdos_test_support STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/gtest/gtest.cpp
  ${host_sources}
  ${tolvarn_top}/tests/support/msdos/DosScratch.cpp
  ${tolvarn_top}/tests/support/MemoryFileSystem.cpp
  ${tolvarn_top}/tests/support/RecordingConsole.cpp
  ${tolvarn_top}/tests/support/TestDrive.cpp)
target_include_directories(msdos_test_support SYSTEM BEFORE PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/gtest)
target_include_directories(msdos_test_support PUBLIC ${tolvarn_top}/tests)
target_compile_definitions(msdos_test_support PUBLIC TOLVARN_MSDOS)
target_link_libraries(msdos_test_support PUBLIC msdos_logic)

# One program per folder, as the POSIX build has them, less the files that
# need a POSIX host, a file of the source tree, a random seed or std::cout
# (docs/MSDOS.md names them and why).
set(left_out_tests ItemReaderKeyboardTest PathCheckTest LogTallyPropertyTest HookUsageTest
  ListRewritePropertyTest)
list(JOIN left_out_tests "|" left_out_pattern)
set(msdos_logic_programs)
foreach(area errors core channels dos input system output check list summary run operator)
  file(GLOB area_sources CONFIGURE_DEPENDS ${tolvarn_top}/tests/${area}/*.cpp)
  list(FILTER area_sources EXCLUDE REGEX "/(${left_out_pattern})\\.cpp$")
  string(TOUPPER ${area} exe)
  msdos_program(logic_${area} ${exe}.EXE SOURCES ${area_sources}
    LIBRARIES msdos_test_support msdos_logic)
  # A test's PrintTo goes unused: the test header shows no value through an
  # ostream (gtest/gtest/gtest.h). GCC 12 at -O2 for the 386 takes a vector
  # built from a braced list (FixedClock's) for uninitialised, wrongly.
  target_compile_options(logic_${area} PRIVATE -Wno-unused-function -Wno-maybe-uninitialized)
  list(APPEND msdos_logic_programs ${exe})
endforeach()

# The test header's own test: a failing case of every check, each to be
# reported as failing, beside the passing ones.
msdos_program(gtest_self GTSELF.EXE SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gtest/SelfTest.cpp
  LIBRARIES msdos_test_support msdos_logic)

# One DOSBox start per program, each bounded; its results are the row's
# output.
if(TOLVARN_DOSBOX)
  foreach(program ${msdos_logic_programs})
    string(TOLOWER ${program} row)
    add_test(NAME msdos_logic_${row}
      COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/logic_run.sh ${CMAKE_BINARY_DIR} ${program} 240)
    set_tests_properties(msdos_logic_${row} PROPERTIES LABELS msdos TIMEOUT 300)
  endforeach()
  add_test(NAME msdos_gtest_self COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/selftest_run.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(msdos_gtest_self PROPERTIES LABELS msdos TIMEOUT 120)
  # The row itself fails a program whose cases fail, and one that ends
  # before its summary (DOSTEST.EXE writes none).
  add_test(NAME msdos_logic_row_fails_failures
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/logic_run.sh ${CMAKE_BINARY_DIR} GTSELF 60)
  set_tests_properties(msdos_logic_row_fails_failures PROPERTIES LABELS msdos TIMEOUT 120
    PASS_REGULAR_EXPRESSION "GTSELF\\.EXE: cases failed under DOSBox \\(errorlevel 1\\)")
  add_test(NAME msdos_logic_row_fails_no_summary
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/logic_run.sh ${CMAKE_BINARY_DIR} DOSTEST 60)
  set_tests_properties(msdos_logic_row_fails_no_summary PROPERTIES LABELS msdos TIMEOUT 120
    PASS_REGULAR_EXPRESSION "DOSTEST\\.EXE ended before its summary")
endif()
