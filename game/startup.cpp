// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "game/startup.h"

#include "game/halloffame.h"
#include "game/intro.h"
#include "game/keys.h"
#include "game/menu.h"
#include "game/shutdown.h"
#include "game/soundservices.h"
#include "game/touch.h"
#include "graphics/datafiles.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "platform/pc.h"
#include "sound/kit.h"

namespace {

// Texts in code page 437: 8Eh is the capital A with dots, 84h the small a, 94h the small o.
constexpr const char* kStartCredit = "Vapor Lynx & Kvarton esitt\x84\x84\r\n";
constexpr const char* kNoConfig = "\x8E\x84nikortti tietojasi ei l\x94ydy - Aja SETUP.EXE!\r\n";
constexpr const char* kNoMemory = "\r\nEi ole tarpeeksi perusmuistia pelin ajamiseen!\r\n";

// A missing record file is created empty; what it holds is checked later. What an
// interrupted save of it left behind goes first.
void EnsureRecordFile(const char* name) {
    pc::RemoveStaleTemporaries(name);
    pc::FileHandle handle;
    if (pc::FileOpen(name, pc::OpenMode::Read, handle) == 0) {
        pc::FileClose(handle);
        return;
    }
    if (pc::FileCreate(name, handle) == 0) pc::FileClose(handle);
}

void ReportFile(const char* name, const char* verdict) {
    pc::BeginMessage();
    pc::ConsoleWrite("\r\nTIEDOSTO \"");
    pc::ConsoleWrite(name);
    pc::ConsoleWrite("\"");
    pc::ConsoleWrite(verdict);
    pc::ConsoleWrite("\r\n");
    pc::Exit(0);
}

}  // namespace

void CheckFile(const char* name, uint32_t size) {
    pc::FileHandle handle;
    if (pc::FileOpen(name, pc::OpenMode::Read, handle) != 0) ReportFile(name, " ON KATEISSA!");
    uint32_t length = 0;
    if (pc::FileSize(handle, length) != 0 || length != size) {
        pc::FileClose(handle);
        ReportFile(name, " ON VAHINGOITTUNUT!");
    }
    pc::FileClose(handle);
}

bool CheckDataFiles() {
    SoundConfig config;
    const int read = KitReadConfig(kSoundConfigFile, config);
    if (read == kKitFileNotFound) {
        pc::BeginMessage();
        pc::ConsoleWrite(kNoConfig);
        pc::Exit(1);
    }
    // Only the no-sound record read whole means no card: a file the kit cannot read whole
    // counts as a card, and loading it into the kit later reports what is wrong with it.
    const bool card = read != kKitOk || !IsNoSoundConfig(config);

    // In table order; the sound files only when a card is configured.
    const int checked = card ? kDataFileCount : kPictureFileCount;
    for (int i = 0; i < checked; ++i) CheckFile(kDataFiles[i].name, kDataFiles[i].size);

    if (!AllocatePictureBuffers()) {
        pc::BeginMessage();
        pc::ConsoleWrite(kNoMemory);
        pc::Exit(0);
    }

    EnsureRecordFile(kHallFile);
    EnsureRecordFile(kKeysFile);
    BindPictureFiles();
    return card;
}

void RunGame() {
    KitReset();
    pc::ConsoleWrite(kTitle);
    pc::ConsoleWrite(kStartCredit);
    const bool card = CheckDataFiles();
    pc::SetBreakCheck(false);
    LoadHallOfFame();
    LoadKeyLetters();
    pc::Randomize();

    HookTimer();
    // Until the menu: the start's notices take any key, so any tap; the intro takes none.
    pc::SetPointerHandler(GoOnByTouch);

    StartSound(card);
    FadeOut();
    SetVideoMode(pc::kGraphicsMode);
    ShowIntro();
    if (CardAvailable) LoadSounds();
    MainMenu();
}
