# The Debian package, built by CPack (scripts/package): one binary package,
# tolvarn, from an install with the prefix /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvarn)
set(CPACK_PACKAGE_VENDOR "The TOLVARN developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "decides whether a received fax is forwarded")
set(CPACK_PACKAGE_DESCRIPTION [=[
TOLVARN runs after a fax has come in, takes the sender id of the fax
from the fax reception log, looks it up in a number list kept by the
user, records the outcome in its activity log and ends with an exit
code that tells the fax server's hook what to do: 1 forward the fax,
2 do not forward it, 3 a failure.
.
The package holds the program, its manual page and the fax-server
hooks: tolvarn-hook, which decides one fax by its sender id, and the
glue that mgetty and HylaFAX call, with their working directory
/var/lib/tolvarn.]=])

set(TOLVARN_MAINTAINER "The TOLVARN developers <tolvarn@example.org>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOLVARN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The program is linked statically; the hook needs flock and setsid
# (util-linux) and logger (bsdutils). Both are essential packages, which
# lintian wants named with a version: that of Debian 11, the oldest release
# the package is meant for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "util-linux (>= 2.36), bsdutils (>= 1:2.36)")

set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/postinst
  ${CMAKE_CURRENT_LIST_DIR}/debian/postrm
  ${PROJECT_BINARY_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Brings the staged tree in line with Debian's rules before it is packed:
# conffiles, compressed manual pages and changelog, the copyright file, the
# lintian overrides.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/FinishTree.cmake)
set(CPACK_TOLVARN_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)
set(CPACK_TOLVARN_CONFFILES ${PROJECT_BINARY_DIR}/debian/conffiles)

include(CPack)
