// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "sound/readfile.h"

#include <new>

#include "platform/pc.h"

// Checks the size against the limit before it allocates, then reads the file in one call; a code
// set after the open waits in `code` until the handle is closed.
int KitReadFile(const char* fileName, std::vector<uint8_t>& bytes, uint32_t maxSize, int tooLong) {
    pc::FileHandle handle;
    if (pc::FileOpen(fileName, pc::OpenMode::Read, handle) != 0) return kKitCannotOpenFile;
    uint32_t size = 0;
    int code = 0;
    if (pc::FileSize(handle, size) != 0) {
        code = kKitCannotReadFile;
    } else if (size > maxSize) {
        code = tooLong;
    } else {
        try {
            bytes.assign(size, 0);
        } catch (const std::bad_alloc&) {
            code = kKitOutOfMemory;
        }
    }
    // An empty file succeeds without a read and leaves `bytes` empty.
    if (code == 0 && size != 0) {
        std::size_t got = 0;
        // A short read fails too, with `bytes` still at full size.
        if (pc::FileRead(handle, bytes.data(), size, got) != 0 || got != size)
            code = kKitCannotReadFile;
    }
    pc::FileClose(handle);
    return code;
}
