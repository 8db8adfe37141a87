# SPDX-License-Identifier: GPL-2.0-or-later
# The delivered element file DATEN.DAT, made from data/elements.tsv by our own record code.
add_executable(qx-make-element-file tools/make_element_file.cpp)
qx_target_defaults(qx-make-element-file)
target_link_libraries(qx-make-element-file PRIVATE qx_program qx_platform qx_platform_headless qx_platform_posix)

qx_require_files(${CMAKE_SOURCE_DIR}/data/elements.tsv)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/data/DATEN.DAT
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
  COMMAND qx-make-element-file ${CMAKE_BINARY_DIR}/data/DATEN.DAT ${CMAKE_SOURCE_DIR}/data/elements.tsv
  DEPENDS qx-make-element-file ${CMAKE_SOURCE_DIR}/data/elements.tsv
  COMMENT "Making DATEN.DAT"
  VERBATIM)
add_custom_target(qx-daten-dat DEPENDS ${CMAKE_BINARY_DIR}/data/DATEN.DAT)
add_dependencies(delivered-files qx-daten-dat)
