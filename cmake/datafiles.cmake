# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The names of the 13 data files, read from the one table of them (graphics/datafiles.h, an
# entry `FILE(ID, "NAME", SIZE, MAKER)` a line there) into KVRA_DATA_NAMES; the table's
# changes configure the build again.
# Include with KVRA_DATA_TABLE set to that header's path.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KVRA_DATA_TABLE})
# The entries' lines end in the macro's backslash, which a CMake list would take for an
# escape of its separator: the names are matched in the text whole.
file(READ ${KVRA_DATA_TABLE} KVRA_DATA_TEXT)
string(REGEX MATCHALL "\n    FILE\\(k[A-Za-z0-9]+, \"[A-Z0-9.]+\", [0-9]+," KVRA_DATA_ENTRIES
       "${KVRA_DATA_TEXT}")
set(KVRA_DATA_NAMES "")
foreach(entry ${KVRA_DATA_ENTRIES})
    string(REGEX REPLACE ".*\"([A-Z0-9.]+)\".*" "\\1" name "${entry}")
    list(APPEND KVRA_DATA_NAMES ${name})
endforeach()
list(LENGTH KVRA_DATA_NAMES count)
if(NOT count EQUAL 13)
    message(FATAL_ERROR "${KVRA_DATA_TABLE}: ${count} data files read, not 13")
endif()
