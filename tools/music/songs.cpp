// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// MakeSong: the song files SONG.1 to SONG.4 at their exact sizes.
#include "songs.h"

#include "graphics/datafiles.h"
#include "module.h"

Bytes MakeSong(int number) {
    switch (number) {
        case 1:
            return MakeMenuSong(kDataFiles[kSong1].size);
        case 2:
            return MakeGameSong(kDataFiles[kSong2].size);
        case 3:
            return MakeEndSong(kDataFiles[kSong3].size);
        case 4:
            return MakeHallSong(kDataFiles[kSong4].size);
    }
    music::SongFault("no song number " + std::to_string(number));
}
