# SPDX-License-Identifier: GPL-2.0-or-later
# The delivered compound file FORMEL.DAT, made from data/compounds.tsv by our own record code.
add_executable(qx-make-compound-file tools/make_compound_file.cpp)
qx_target_defaults(qx-make-compound-file)
target_link_libraries(qx-make-compound-file PRIVATE qx_program qx_platform qx_platform_posix)

qx_require_files(${CMAKE_SOURCE_DIR}/data/compounds.tsv)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/data/FORMEL.DAT
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/data
  COMMAND qx-make-compound-file ${CMAKE_BINARY_DIR}/data/FORMEL.DAT ${CMAKE_SOURCE_DIR}/data/compounds.tsv
  DEPENDS qx-make-compound-file ${CMAKE_SOURCE_DIR}/data/compounds.tsv
  COMMENT "Making FORMEL.DAT"
  VERBATIM)
add_custom_target(qx-formel-dat DEPENDS ${CMAKE_BINARY_DIR}/data/FORMEL.DAT)
add_dependencies(delivered-files qx-formel-dat)
