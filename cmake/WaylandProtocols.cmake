# SPDX-License-Identifier: Apache-2.0
# Client code for Wayland protocols, generated at build time by wayland-scanner.
#   lettrix_wayland_protocols(<target> <xml>...)
# Adds the generated glue to target; its headers are included as
# "protocols/<xml name>.h".
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "wayland-protocols is not installed (run scripts/install-deps)")
endif()

function(lettrix_wayland_protocols target)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}-protocols")
  set(outputs)
  foreach(xml ${ARGN})
    get_filename_component(name "${xml}" NAME_WE)
    if(NOT IS_ABSOLUTE "${xml}")
      set(xml "${CMAKE_CURRENT_SOURCE_DIR}/${xml}")
    endif()
    set(header "${dir}/protocols/${name}.h")
    set(code "${dir}/${name}.c")
    add_custom_command(OUTPUT "${header}" "${code}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}/protocols"
      COMMAND ${WAYLAND_SCANNER} client-header "${xml}" "${header}"
      COMMAND ${WAYLAND_SCANNER} private-code "${xml}" "${code}"
      DEPENDS "${xml}" VERBATIM)
    list(APPEND outputs "${header}" "${code}")
  endforeach()
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} PUBLIC "${dir}")
  target_link_libraries(${target} PUBLIC PkgConfig::WAYLAND_CLIENT)
endfunction()
