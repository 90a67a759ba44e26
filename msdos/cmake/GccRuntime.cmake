# libsupc++, libgcc's DWARF unwinder and double-word arithmetic, and the
# pieces of libstdc++ the program links, built for a 386 from Debian's
# gcc-12-source: the i686 multilib's copies hold cmov, fcomi and ENDBR32,
# which neither a 386 nor DOSBox runs. Only the files these need are
# unpacked, once, into the build tree.

set(TOLVARN_GCC_SOURCE "" CACHE FILEPATH "The GCC 12 source tarball (Debian's gcc-12-source)")
if(NOT TOLVARN_GCC_SOURCE)
  file(GLOB gcc_tarballs /usr/src/gcc-12/gcc-12*.tar.*)
  list(FILTER gcc_tarballs EXCLUDE REGEX "gm2")
  list(GET gcc_tarballs 0 TOLVARN_GCC_SOURCE)
endif()
if(NOT EXISTS "${TOLVARN_GCC_SOURCE}")
  message(FATAL_ERROR "No GCC 12 source tarball: install gcc-12-source (scripts/setup) or set TOLVARN_GCC_SOURCE")
endif()

set(gcc_unpacked ${CMAKE_BINARY_DIR}/gcc-source)
if(NOT EXISTS ${gcc_unpacked}/.complete)
  message(STATUS "Unpacking libsupc++ and the unwinder from ${TOLVARN_GCC_SOURCE}")
  file(REMOVE_RECURSE ${gcc_unpacked})
  file(MAKE_DIRECTORY ${gcc_unpacked})
  execute_process(
    COMMAND tar -xf ${TOLVARN_GCC_SOURCE} --strip-components=1 --wildcards
      "*/libstdc++-v3/libsupc++/*" "*/libstdc++-v3/src/c++11/*" "*/libstdc++-v3/src/c++98/*"
      "*/libstdc++-v3/src/shared/*"
      "*/libgcc/unwind*" "*/libgcc/gthr*.h" "*/libgcc/libgcc2.*" "*/include/dwarf2.*" "*/include/longlong.h"
    WORKING_DIRECTORY ${gcc_unpacked} RESULT_VARIABLE unpacked)
  if(NOT unpacked EQUAL 0)
    message(FATAL_ERROR "Could not unpack ${TOLVARN_GCC_SOURCE}")
  endif()
  file(TOUCH ${gcc_unpacked}/.complete)
endif()

# The installed 32-bit configuration of libstdc++, less its thread-local
# storage: the loader gives the image no thread pointer, and libsupc++ keeps
# its exception globals in one static then.
execute_process(COMMAND sh -c "echo '#include <bits/c++config.h>' | ${CMAKE_CXX_COMPILER} -m32 -x c++ -E -H - 2>&1 >/dev/null | sed -n 's/^\\. //p' | head -1"
  OUTPUT_VARIABLE cxx_config OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS "${cxx_config}")
  message(FATAL_ERROR "No 32-bit bits/c++config.h: install g++-multilib (scripts/setup)")
endif()
get_filename_component(cxx_config_dir ${cxx_config} DIRECTORY)
set(gcc_override ${CMAKE_BINARY_DIR}/gcc-override)
file(READ ${cxx_config} config_text)
string(REGEX REPLACE "\n# *define _GLIBCXX_HAVE_TLS 1" "\n/* no thread-local storage on DOS */" config_text "${config_text}")
# Written through a copy that changes the header only when its text does:
# a new configure then rebuilds nothing of the runtime.
file(WRITE ${gcc_override}/c++config.h.new "${config_text}")
configure_file(${gcc_override}/c++config.h.new ${gcc_override}/bits/c++config.h COPYONLY)
configure_file(${cxx_config_dir}/gthr-single.h ${gcc_override}/bits/gthr-default.h COPYONLY)

file(GLOB supcxx_sources ${gcc_unpacked}/libstdc++-v3/libsupc++/*.cc)
# The runtime has its own, quiet terminate handler.
list(FILTER supcxx_sources EXCLUDE REGEX "/vterminate\\.cc$")
add_library(gcc_runtime_i386 STATIC ${supcxx_sources}
  ${gcc_unpacked}/libgcc/unwind-dw2.c ${gcc_unpacked}/libgcc/unwind-dw2-fde.c)
target_include_directories(gcc_runtime_i386 BEFORE PRIVATE
  ${gcc_override} ${PROJECT_SOURCE_DIR}/runtime/gcc ${gcc_unpacked}/libstdc++-v3/libsupc++
  ${gcc_unpacked}/libgcc ${gcc_unpacked}/include)
target_compile_options(gcc_runtime_i386 PRIVATE -O2 -w
  $<$<COMPILE_LANGUAGE:CXX>:-std=gnu++17>
  $<$<COMPILE_LANGUAGE:C>:-fbuilding-libgcc -fexceptions -DIN_LIBGCC2 -Dinhibit_libc>)

# libstdc++'s out-of-line pieces the program calls: strings, the exception
# classes, the red-black tree and the hash table's sizes. Members the link
# does not take cost nothing.
set(libstdcxx_sources)
foreach(piece c++11/functexcept c++11/functional c++11/hashtable_c++0x c++11/snprintf_lite
    c++11/cow-stdexcept c++11/cxx11-stdexcept c++11/cow-string-inst c++11/sso_string c++11/string-inst c++11/random
    c++98/tree c++98/stdexcept)
  set(source ${gcc_unpacked}/libstdc++-v3/src/${piece}.cc)
  list(APPEND libstdcxx_sources ${source})
  if(piece MATCHES "^c\\+\\+98/")
    set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS -std=gnu++98)
  else()
    set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS -std=gnu++11)
  endif()
endforeach()
# libgcc2's 64-bit arithmetic, one function per object as libgcc builds it.
set(libgcc2_objects)
foreach(function _udivdi3 _divdi3 _moddi3 _umoddi3 _udivmoddi4 _muldi3 _ashldi3 _ashrdi3
    _lshrdi3 _popcountdi2 _popcount_tab _clzsi2 _ctzsi2 _clzdi2 _ctzdi2 _ffsdi2 _cmpdi2 _ucmpdi2)
  add_library(libgcc2${function} OBJECT ${gcc_unpacked}/libgcc/libgcc2.c)
  target_compile_definitions(libgcc2${function} PRIVATE L${function} IN_LIBGCC2 inhibit_libc)
  target_compile_options(libgcc2${function} PRIVATE -O2 -w -fbuilding-libgcc)
  target_include_directories(libgcc2${function} PRIVATE
    ${PROJECT_SOURCE_DIR}/runtime/gcc ${gcc_unpacked}/libgcc ${gcc_unpacked}/include)
  list(APPEND libgcc2_objects $<TARGET_OBJECTS:libgcc2${function}>)
endforeach()
add_library(libstdcxx_i386 STATIC ${libstdcxx_sources} ${libgcc2_objects})
target_include_directories(libstdcxx_i386 BEFORE PRIVATE
  ${gcc_override} ${gcc_unpacked}/libstdc++-v3/libsupc++)
target_compile_options(libstdcxx_i386 PRIVATE -O2 -w -fno-implicit-templates)
