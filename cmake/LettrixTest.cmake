# SPDX-License-Identifier: Apache-2.0
# lettrix_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>]
#                  [DISPLAY | WAYLAND | SESSION_BUS] [LABELS <labels...>] [TIMEOUT <s>])
# Registers one Qt Test executable with CTest. DISPLAY tests run under a private
# Xvfb (scripts/with-xvfb), WAYLAND tests in a private headless sway session
# (scripts/with-sway); the others run on Qt's offscreen platform. SESSION_BUS
# tests get a private D-Bus session bus that starts no service on demand.
function(lettrix_add_test)
  cmake_parse_arguments(T "DISPLAY;WAYLAND;SESSION_BUS" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test lettrix_testsupport ${T_LIBS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(T_DISPLAY)
    add_test(NAME ${T_NAME}
      COMMAND "${PROJECT_SOURCE_DIR}/scripts/with-xvfb" $<TARGET_FILE:${T_NAME}>)
    set(labels x11 ${T_LABELS})
    set(env "QT_QPA_PLATFORM=xcb")
  elseif(T_WAYLAND)
    add_test(NAME ${T_NAME}
      COMMAND "${PROJECT_SOURCE_DIR}/scripts/with-sway" $<TARGET_FILE:${T_NAME}>)
    set(labels wayland ${T_LABELS})
    set(env "QT_QPA_PLATFORM=wayland")
    # One software-rendered compositor at a time: two on two cores starve each other's
    # repaints for tens of seconds.
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK compositor_session)
  elseif(T_SESSION_BUS)
    add_test(NAME ${T_NAME}
      COMMAND dbus-run-session "--config-file=${PROJECT_SOURCE_DIR}/tests/support/session-bus.conf"
              -- $<TARGET_FILE:${T_NAME}>)
    set(labels unit ${T_LABELS})
    set(env "QT_QPA_PLATFORM=offscreen")
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(labels unit ${T_LABELS})
    set(env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${labels}" TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "${env};LETTRIX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
