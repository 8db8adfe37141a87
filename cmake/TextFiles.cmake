# SPDX-License-Identifier: GPL-2.0-or-later
# The viewer's text files, LEXIKON.TXT and HANDBUCH.DOC: 82-byte lines made from UTF-8 texts.
add_executable(qx-make-text-file tools/make_text_file.cpp)
qx_target_defaults(qx-make-text-file)
target_link_libraries(qx-make-text-file PRIVATE qx_platform)

set(QX_DATA_OUT ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${QX_DATA_OUT})
# Sources written later are noticed: a new data/*.txt configures the build again.
file(GLOB QX_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*.txt)

# One delivered text file from its sources.
function(qx_text_file target output)
  set(sources)
  foreach(source ${ARGN})
    list(APPEND sources ${CMAKE_SOURCE_DIR}/${source})
  endforeach()
  qx_require_files(${sources})
  add_custom_command(
    OUTPUT ${QX_DATA_OUT}/${output}
    COMMAND qx-make-text-file ${QX_DATA_OUT}/${output} ${sources}
    DEPENDS qx-make-text-file ${sources}
    COMMENT "Making ${output}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${QX_DATA_OUT}/${output})
  add_dependencies(delivered-files ${target})
endfunction()

qx_text_file(qx-lexikon-txt LEXIKON.TXT data/lexikon_a-k.txt data/lexikon_l-z.txt)
qx_text_file(qx-handbuch-doc HANDBUCH.DOC data/handbuch.txt)
