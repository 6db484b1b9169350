# SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# The page's files once more, compressed for the server to send as they are (scripts/serve.py):
# FILE.gz beside each (zopfli's gzip where it is installed, else gzip's own at its best), and
# FILE.br where brotli is installed. The PNG icons are compressed already and stay alone. Each
# is written through a pipe, so it is newer than its file (the server sends none that is
# older), and first under another name, so that a file half written is never sent.
# Usage: cmake -DSITE=FOLDER -DFILES=a,b,... [-DZOPFLI=...] [-DBROTLI=...] -P precompress.cmake
string(REPLACE "," ";" FILES "${FILES}")
foreach(f ${FILES})
    if(f MATCHES "\\.png$")
        continue()
    endif()
    set(file ${SITE}/${f})
    if(ZOPFLI)
        set(gzip ${ZOPFLI} -c ${file})
    else()
        set(gzip gzip -9 -n -c ${file})
    endif()
    execute_process(COMMAND ${gzip} OUTPUT_FILE ${file}.gz.new RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot compress ${f} with gzip")
    endif()
    file(RENAME ${file}.gz.new ${file}.gz)
    if(BROTLI)
        execute_process(COMMAND ${BROTLI} -c -q 11 ${file} OUTPUT_FILE ${file}.br.new
            RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "cannot compress ${f} with brotli")
        endif()
        file(RENAME ${file}.br.new ${file}.br)
    else()
        file(REMOVE ${file}.br)
    endif()
endforeach()
