# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The names of the 13 data files, read from the one table of them (graphics/datafiles.h, an
# entry a line there) into KVRA_DATA_NAMES; the table's changes configure the build again.
# Include with KVRA_DATA_TABLE set to that header's path.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KVRA_DATA_TABLE})
file(STRINGS ${KVRA_DATA_TABLE} KVRA_DATA_LINES REGEX "^    {\"[A-Z0-9.]+\", [0-9]+},")
set(KVRA_DATA_NAMES "")
foreach(line ${KVRA_DATA_LINES})
    string(REGEX REPLACE "^    {\"([A-Z0-9.]+)\".*" "\\1" name "${line}")
    list(APPEND KVRA_DATA_NAMES ${name})
endforeach()
list(LENGTH KVRA_DATA_NAMES count)
if(NOT count EQUAL 13)
    message(FATAL_ERROR "${KVRA_DATA_TABLE}: ${count} data files read, not 13")
endif()
