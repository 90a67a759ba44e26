# Run by CPack on the staged install tree, before it is packed: does what
# Debian's rules ask of a binary package and an upstream install does not.
#   - every file under /etc is a conffile, so that dpkg keeps local changes;
#   - manual pages and the changelog are compressed with gzip -9n;
#   - the copyright file, which holds the licence, and the changelog go to
#     /usr/share/doc/tolvarn, in place of LICENSE;
#   - lintian is told what is so on purpose.

set(tree ${CPACK_TEMPORARY_DIRECTORY})
set(doc ${tree}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_PACKAGE_NAME})

file(GLOB_RECURSE etc_files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/etc/*)
list(SORT etc_files)
set(conffiles "")
foreach(file IN LISTS etc_files)
  string(APPEND conffiles "/${file}\n")
endforeach()
file(WRITE ${CPACK_TOLVARN_CONFFILES} "${conffiles}")
# A package with nothing in /etc has no conffiles file at all. (CPack reads
# this list only after the pre-build scripts ran.)
if(conffiles STREQUAL "")
  list(REMOVE_ITEM CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CPACK_TOLVARN_CONFFILES})
endif()

# The changelog's latest entry and the manual page's title name the release
# being packed; a package that disagrees with them is refused, not built.
function(require_release file pattern)
  file(STRINGS ${file} lines REGEX "${pattern}" LIMIT_COUNT 1)
  string(REGEX MATCH "${pattern}" _ "${lines}")
  if(NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
    message(FATAL_ERROR "${file} is for release '${CMAKE_MATCH_1}', "
      "the package for ${CPACK_PACKAGE_VERSION}: bring it up to date")
  endif()
endfunction()
require_release(${CPACK_TOLVARN_DEBIAN_DIR}/changelog "^tolvarn \\(([^)]+)\\)")
require_release(${tree}${CPACK_PACKAGING_INSTALL_PREFIX}/share/man/man1/tolvarn.1
  "^\\.TH TOLVARN 1 [0-9-]+ \"tolvarn ([^\"]+)\"")

file(COPY ${CPACK_TOLVARN_DEBIAN_DIR}/copyright ${CPACK_TOLVARN_DEBIAN_DIR}/changelog
  DESTINATION ${doc})
file(REMOVE ${doc}/LICENSE)
set(overrides ${tree}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CPACK_TOLVARN_DEBIAN_DIR}/lintian-overrides ${overrides}/${CPACK_PACKAGE_NAME})

file(GLOB_RECURSE manual_pages LIST_DIRECTORIES false
  ${tree}${CPACK_PACKAGING_INSTALL_PREFIX}/share/man/*)
foreach(file IN LISTS manual_pages ITEMS ${doc}/changelog)
  if(NOT file MATCHES "\\.gz$")
    execute_process(COMMAND gzip -9n ${file} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
