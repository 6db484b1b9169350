// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame entry: the place a result earns, the name typed on the congratulation
// screen, the insert into the table, the save and the table shown over its stars.
#include "game/hallentry.h"

#include <algorithm>
#include <cstring>

#include "game/halloffame.h"
#include "game/hallscreen.h"
#include "game/keys.h"
#include "game/soundservices.h"
#include "graphics/fonts.h"
#include "graphics/screen.h"
#include "platform/pc.h"

namespace {

constexpr int kNameLimit = 19;  // the stored name holds 20, the line takes 19
constexpr int16_t kNameX = 20;
constexpr int16_t kNameY = 40;

struct PlaceWord {
    const char* word;
    int16_t umlaut;  // x of its A that is an Ä, 0 for none
};
constexpr PlaceWord kPlaceWords[10] = {
    {"ENSIMMAISEKSI", 192}, {"TOISEKSI", 0},      {"KOLMANNEKSI", 0},      {"NELJANNEKSI", 176},
    {"VIIDENNEKSI", 0},     {"KUUDENNEKSI", 0},   {"SEITSEMANNEKSI", 200}, {"KAHDEKSANNEKSI", 0},
    {"YHDEKSANNEKSI", 192}, {"KYMMENENNEKSI", 0},
};

// The entry being made: the place and the score it earns, and the name typed so far.
struct NewEntry {
    int place;
    uint16_t score;
    std::string name;
};
NewEntry entry;

// The table with the new entry in it, saved: the table as stored now, which another program
// of the same folder may have changed since the start, so the entry's place is taken anew.
void StoreEntry() {
    if (BeginHallOfFameUpdate(entry.score)) {
        InsertHallEntry(HallPlace(entry.score), entry.name.empty() ? " " : entry.name, entry.score);
        SetHallCheckWords();
    }
    FinishHallOfFameUpdate();
}

// Chained in front of the exit procedures while the name is asked: closing the window, or
// the session ending, is a way out the DOS program never had, and it must not lose a result
// the player has earned. The entry is taken with the name typed so far, as Enter takes it,
// and saved before the other procedures take the machine down.
void StoreEntryOnClose() {
    if (pc::HostClosing()) StoreEntry();
}

void DrawNameGlyph(uint8_t colour, int16_t width, char letter) {
    Pen.colour = colour;
    Pen.x = static_cast<int16_t>(kNameX + width);
    Pen.y = kNameY;
    DrawGlyph(static_cast<uint8_t>(letter - 64), Screen());
}

}  // namespace

int HallPlace(uint16_t score) {
    int place = 10;
    for (int i = 9; i >= 1; --i) {
        if (HallOfFame[i - 1].score < score) place = i;
    }
    return place;
}

void InsertHallEntry(int place, const std::string& name, uint16_t score) {
    for (int p = 10; p > place; --p) HallOfFame[p - 1] = HallOfFame[p - 2];
    HallEntry& slot = HallOfFame[place - 1];
    // Only the name's own bytes are copied; the rest of the field stays as it was.
    const std::size_t length = std::min<std::size_t>(name.size(), sizeof slot.name);
    slot.nameLength = static_cast<uint8_t>(length);
    std::memcpy(slot.name, name.data(), length);
    slot.score = score;
}

std::string AskPlayerName(int place) {
    if (SoundMode == kSoundCard) PlaySong(HallSong);

    Pen.colour = 1;
    SetColour(1, 0, 63, 0);
    SetColour(2, 0, 20, 0);
    SetColour(3, 0, 0, 0);
    SetColour(4, 0, 0, 0);

    Pen.x = 20;
    Pen.y = 10;
    DrawText("ONNEKSI OLKOON[", Screen());
    const PlaceWord& word = kPlaceWords[place - 1];
    Pen.x = 20;
    Pen.y = 20;
    DrawText(std::string("PAASIT  LISTALLE ") + word.word + "[", Screen());
    DrawDotsOverA(28, 20, 1);  // PÄÄSIT
    DrawDotsOverA(36, 20, 1);
    if (word.umlaut != 0) DrawDotsOverA(word.umlaut, 20, 1);
    Pen.x = 20;
    Pen.y = 30;
    DrawText("KIRJOITA  NIMESI\\", Screen());

    std::string& name = entry.name;
    name.clear();
    int16_t width = 0;
    FlushKeys();
    // A pad spells the name letter by letter (the keyboard types as ever), and a phone's
    // own keyboard types it; a tap stores nothing, as Space is a letter of the name here.
    pc::SetPadSpelling(true);
    pc::SetTextEntry(true);
    pc::SetPointerHandler(nullptr);
    for (;;) {
        uint8_t code = pc::ReadKey();
        if (code >= 'a' && code <= 'z') code = static_cast<uint8_t>(code - 32);
        if (code == pc::kKeyEnter) break;
        if (code == pc::kKeyBackspace) {
            if (name.empty()) continue;
            const char last = name.back();
            name.pop_back();
            if (last == ' ') {
                width = static_cast<int16_t>(width - 4);
            } else {
                width = static_cast<int16_t>(width - 8);
                DrawNameGlyph(3, width, last);  // drawn again in black: erased
                Pen.colour = 1;
            }
        } else if (code == pc::kKeyEsc) {
            if (name.empty()) continue;
            Pen.colour = 3;
            Pen.x = kNameX;
            Pen.y = kNameY;
            DrawText(name, Screen());
            name.clear();
            width = 0;
            Pen.colour = 1;
        } else if (code == pc::kKeySpace || (code >= 'A' && code <= 'Z')) {
            if (static_cast<int>(name.size()) >= kNameLimit) continue;
            name.push_back(static_cast<char>(code));
            if (code == pc::kKeySpace) {
                width = static_cast<int16_t>(width + 4);
            } else {
                DrawNameGlyph(1, width, static_cast<char>(code));
                width = static_cast<int16_t>(width + 8);
            }
        }
        // Every other code, an extended key's zero included, changes nothing.
    }
    pc::SetPadSpelling(false);
    pc::SetTextEntry(false);
    return name.empty() ? std::string(" ") : name;
}

void EnterHallOfFame() {
    entry.score = HallOfFame[9].score;
    entry.place = HallPlace(entry.score);
    ClearScreen(0);
    pc::AddExitProc(StoreEntryOnClose);
    AskPlayerName(entry.place);
    pc::RemoveExitProc(StoreEntryOnClose);
    StoreEntry();
    ShowHallOfFame();
    if (SoundMode == kSoundCard) StopSong(HallSong);
}
