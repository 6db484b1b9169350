// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// MakeSong: the song files SONG.1 to SONG.4 at their exact sizes.
#include "songs.h"

#include "module.h"

Bytes MakeSong(int number) {
    switch (number) {
        case 1:
            return MakeMenuSong(92148);
        case 2:
            return MakeGameSong(180880);
        case 3:
            return MakeEndSong(172688);
        case 4:
            return MakeHallSong(89610);
    }
    music::SongFault("no song number " + std::to_string(number));
}
