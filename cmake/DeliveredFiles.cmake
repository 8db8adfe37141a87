# SPDX-License-Identifier: GPL-2.0-or-later
# The delivered data files, made from the readable sources in data/ by our own record code.
add_custom_target(delivered-files ALL)
include(cmake/TextFiles.cmake)
include(cmake/ElementFile.cmake)
include(cmake/CompoundFile.cmake)
