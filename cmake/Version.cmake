# SPDX-License-Identifier: Apache-2.0
# Version values compiled into the program. The commit hash is read from git
# when the source is a checkout and left empty otherwise.
set(LETTRIX_MARKETING_VERSION "${PROJECT_VERSION}")
set(LETTRIX_BUILD_NUMBER "" CACHE STRING "Build number shown next to the version")
set(LETTRIX_COMMIT_HASH "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short HEAD
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE LETTRIX_COMMIT_HASH
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT LETTRIX_BUILD_NUMBER)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-list --count HEAD
      WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE LETTRIX_BUILD_NUMBER
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
