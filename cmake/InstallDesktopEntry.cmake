# SPDX-License-Identifier: Apache-2.0
# Runs at install time (install(SCRIPT)): writes the desktop entry with the
# installed executable's absolute path, so it works whether or not the prefix
# is on PATH. DESTDIR is a staging root and never part of that path.
file(READ "${LETTRIX_DESKTOP_TEMPLATE}" entry)
set(exec "${CMAKE_INSTALL_PREFIX}/${LETTRIX_BINDIR}/lettrix")
# Quoted as the desktop entry format asks, so a prefix with spaces still works.
foreach(c "\\" "\"" "`" "$")
  string(REPLACE "${c}" "\\${c}" exec "${exec}")
endforeach()
string(REPLACE "\\" "\\\\" exec "${exec}")
set(exec "\"${exec}\"")
string(REPLACE "@LETTRIX_EXEC@" "${exec}" entry "${entry}")
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${LETTRIX_DATADIR}/applications/com.lx.lettrix.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${entry}")
