# Building the DOS program: the host's GCC for a 386, no C library of the
# host's, the image linked by ld with the DOS image's linker script. The
# loader and its runtime live in msdos/; this file only names the tools.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_NASM_COMPILER nasm)
set(CMAKE_ASM_NASM_OBJECT_FORMAT elf32)
find_program(CMAKE_LINKER NAMES ld REQUIRED)
find_program(TOLVARN_OBJCOPY NAMES objcopy REQUIRED)

# Code a 386 runs: no position independence (the image sits at address 0 of
# its segments), no CET markers, no stack protector (there is no guard).
set(tolvarn_msdos_flags
  "-m32 -march=i386 -mtune=i386 -fno-pic -fno-pie -fno-stack-protector -fcf-protection=none -ffunction-sections -fdata-sections")
set(CMAKE_C_FLAGS_INIT "${tolvarn_msdos_flags}")
set(CMAKE_CXX_FLAGS_INIT "${tolvarn_msdos_flags}")
# The compilers cannot link a test program without the runtime.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# An image: the runtime's entry first, then the objects and libraries.
set(CMAKE_CXX_LINK_EXECUTABLE
  "<CMAKE_LINKER> -m elf_i386 --gc-sections --no-warn-rwx-segments -T ${CMAKE_CURRENT_LIST_DIR}/../msdos/image.ld <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
