# Run by cmake --install: configures the hooks and their settings for the
# prefix of this install (what --prefix gives, not a DESTDIR staging path)
# and installs them, so that a relocated install names its own files.
# Directories given relative to the prefix are made absolute by
# GNUInstallDirs' rule, here at install time: the configuration of a prefix
# /usr or / lies in /etc, that of /opt/NAME in /etc/opt/NAME.
#
# Set by the caller: TOLVARN_HOOKS_SOURCE, TOLVARN_HOOKS_STAGE (a build
# folder for the configured files), TOLVARN_BINDIR, TOLVARN_DATADIR,
# TOLVARN_SYSCONFDIR (as CMAKE_INSTALL_* gives them), PROJECT_VERSION.

set(prefix "${CMAKE_INSTALL_PREFIX}")

function(tolvarn_full_dir variable dir)
  if(IS_ABSOLUTE "${dir}")
    set(${variable} "${dir}" PARENT_SCOPE)
  else()
    set(${variable} "${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

tolvarn_full_dir(bindir "${TOLVARN_BINDIR}")
tolvarn_full_dir(datadir "${TOLVARN_DATADIR}")
if(IS_ABSOLUTE "${TOLVARN_SYSCONFDIR}")
  set(sysconfdir "${TOLVARN_SYSCONFDIR}")
elseif(TOLVARN_SYSCONFDIR STREQUAL "etc" AND prefix MATCHES "^/(usr/?)?$")
  set(sysconfdir /etc)
elseif(TOLVARN_SYSCONFDIR STREQUAL "etc" AND prefix MATCHES "^/opt/(.+)")
  set(sysconfdir "/etc/opt/${CMAKE_MATCH_1}")
else()
  set(sysconfdir "${prefix}/${TOLVARN_SYSCONFDIR}")
endif()

# The names the files hold.
set(TOLVARN_BINDIR "${bindir}")
set(TOLVARN_DATADIR "${datadir}/tolvarn")
set(TOLVARN_HOOK_CONF "${sysconfdir}/tolvarn/hook.conf")
set(stage "${TOLVARN_HOOKS_STAGE}")
# Each reader of the settings holds the same reader.
file(READ "${TOLVARN_HOOKS_SOURCE}/settings.sh" TOLVARN_READ_SETTINGS)
foreach(file tolvarn-hook tolvarn-wire-mgetty mgetty/new_fax hylafax/FaxDispatch hook.conf)
  configure_file("${TOLVARN_HOOKS_SOURCE}/${file}" "${stage}/${file}" @ONLY)
endforeach()

file(INSTALL "${stage}/tolvarn-hook" "${stage}/tolvarn-wire-mgetty" DESTINATION "${bindir}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
file(INSTALL "${stage}/mgetty/new_fax" DESTINATION "${datadir}/tolvarn/mgetty"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
file(INSTALL "${stage}/hylafax/FaxDispatch" DESTINATION "${datadir}/tolvarn/hylafax")
file(INSTALL "${TOLVARN_HOOKS_SOURCE}/skel/TOLVARN.CFG" "${TOLVARN_HOOKS_SOURCE}/skel/NUMBERS.DAT"
  DESTINATION "${datadir}/tolvarn/skel")
file(INSTALL "${stage}/hook.conf" DESTINATION "${sysconfdir}/tolvarn")
# logrotate reads only /etc/logrotate.d: the rule is installed beside the
# other configuration, and a source install links or copies it there.
file(INSTALL "${TOLVARN_HOOKS_SOURCE}/logrotate" DESTINATION "${sysconfdir}/logrotate.d"
  RENAME tolvarn)
