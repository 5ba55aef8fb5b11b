# SPDX-License-Identifier: Apache-2.0
# Run by cpack on the staged files before they are packed: Debian packages carry a
# changelog of their own, which says here which tree the package was built from.
set(doc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/lettrix")
# SOURCE_DATE_EPOCH, when set, fixes the date so that a rebuild gives the same bytes.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(MAKE_DIRECTORY "${doc}")
file(WRITE "${doc}/changelog.Debian" "\
lettrix (${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium

  * Built from the Lettrix source tree${CPACK_LETTRIX_COMMIT_NOTE}.

 -- ${CPACK_PACKAGE_CONTACT}  ${date}
")
execute_process(COMMAND gzip -9nf "${doc}/changelog.Debian" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${doc}/changelog.Debian")
endif()
