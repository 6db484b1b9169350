# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# Writes the page's service worker (sw.js) from its template: the page's files with the
# SHA-256 of each, and the build's name, made of them all, so that another build of any
# file is another worker with a cache of its own.
# Usage: cmake -DSITE=FOLDER -DFILES=a,b,... -DTEMPLATE=sw.js.in -P worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(entries "")
set(all "")
foreach(f ${FILES})
    file(SHA256 ${SITE}/${f} hash)
    if(entries)
        string(APPEND entries ",")
    endif()
    string(APPEND entries "\"${f}\":\"${hash}\"")
    string(APPEND all "${f} ${hash}\n")
endforeach()
string(SHA256 build "${all}")
string(SUBSTRING ${build} 0 16 KVRA_BUILD)
set(KVRA_FILES "{${entries}}")
configure_file(${TEMPLATE} ${SITE}/sw.js.new @ONLY)
file(RENAME ${SITE}/sw.js.new ${SITE}/sw.js)
