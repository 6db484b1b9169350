// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame file KVRA.HI: 250 bytes, the ten places as they lie in memory.
#include "game/halloffame.h"

#include <cstring>

#include "platform/pc.h"

HallEntry HallOfFame[10];

namespace {

constexpr const char* kDefaultName = "TIETOKONE";

// "Älä yritä huijata     ..." in code page 437, five bells, a DOS line end.
constexpr const char* kCheatMessage = "\x8El\x84 yrit\x84 huijata     ...\x07\x07\x07\x07\x07\r\n";

// The DOS program started the load over after every default file it wrote, which never ends
// when the fresh file cannot be read back. After this many passes the default table stays
// in memory and the game goes on.
constexpr int kLoadPasses = 3;

// The default table in memory only: the names' bytes after the ninth stay as they are.
void FillDefaultTable() {
    for (int p = 1; p <= kHallPlaces; ++p) {
        HallEntry& entry = HallOfFame[p - 1];
        entry.nameLength = 9;
        std::memcpy(entry.name, kDefaultName, 9);
        entry.score = static_cast<uint16_t>(22 - 2 * p);
        entry.check = static_cast<uint16_t>(entry.score + 'T');
    }
}

// What KVRA.HI holds: nothing that opens, fewer than 250 bytes, a table that fails the
// checks, or a good one.
enum class StoredTable { Unopened, Short, Invalid, Valid };

// Reads the file's table into `table`, aside, so that a short file leaves the table in
// memory whole.
StoredTable ReadStoredTable(pc::OpenMode mode, HallEntry* table) {
    pc::FileHandle handle;
    if (pc::FileOpen(kHallFile, mode, handle) != 0) return StoredTable::Unopened;
    std::size_t got = 0;
    const bool whole = pc::FileRead(handle, table, kHallFileSize, got) == 0 && got == kHallFileSize;
    pc::FileClose(handle);
    if (!whole) return StoredTable::Short;
    return HallOrderValid(table) && HallChecksValid(table) ? StoredTable::Valid
                                                           : StoredTable::Invalid;
}

// One pass of the load: true when the file's table is in use, false when it was replaced by
// the default file and the load should start again.
bool LoadPass() {
    HallEntry table[kHallPlaces];
    // Opened for writing too, as the DOS program did: a write-protected file counts as one
    // that cannot be opened.
    const StoredTable stored = ReadStoredTable(pc::OpenMode::ReadWrite, table);
    // A table that fails the checks stands in memory too: the default names are written
    // over its first nine bytes only.
    if (stored == StoredTable::Valid || stored == StoredTable::Invalid) {
        std::memcpy(HallOfFame, table, kHallFileSize);
    }
    if (stored == StoredTable::Valid) return true;
    if (stored == StoredTable::Invalid) pc::ConsoleWrite(kCheatMessage);
    CreateDefaultHallOfFame();
    return false;
}

}  // namespace

uint16_t HallCheckWord(const HallEntry& entry) {
    // The first name byte counts whatever the length says.
    return static_cast<uint16_t>(entry.score + entry.name[0]);
}

void SetHallCheckWords() {
    for (HallEntry& entry : HallOfFame) entry.check = HallCheckWord(entry);
}

bool HallOrderValid(const HallEntry* table) {
    for (int p = 2; p <= kHallPlaces; ++p) {
        if (table[p - 2].score < table[p - 1].score) return false;
    }
    return true;
}

bool HallChecksValid(const HallEntry* table) {
    for (int p = 1; p <= kHallPlaces; ++p) {
        if (table[p - 1].check != HallCheckWord(table[p - 1])) return false;
    }
    return true;
}

void LoadHallOfFame() {
    for (int pass = 0; pass < kLoadPasses; ++pass) {
        if (LoadPass()) return;
    }
    FillDefaultTable();
}

void CreateDefaultHallOfFame() {
    FillDefaultTable();
    SaveHallOfFame();
}

bool BeginHallOfFameUpdate(uint16_t score) {
    pc::LockRecordFile(kHallFile);
    HallEntry stored[kHallPlaces];
    if (ReadStoredTable(pc::OpenMode::Read, stored) != StoredTable::Valid) return true;
    std::memcpy(HallOfFame, stored, kHallFileSize);
    if (score <= HallOfFame[9].score) return false;
    HallOfFame[9].score = score;
    return true;
}

void FinishHallOfFameUpdate() {
    SaveHallOfFame();
    pc::UnlockRecordFile();
}

void SaveHallOfFame() {
    // Rewritten atomically: a crash or a full disk during the save keeps the old table.
    int error = pc::SaveRecordFile(kHallFile, HallOfFame, kHallFileSize);
    if (error != 0) pc::RuntimeError(error, "SaveHallOfFame");
}
