// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The player's four key letters, the file KEYS (exactly four capitals) and the key setup.
#include "game/keys.h"

#include "game/touch.h"
#include "graphics/fonts.h"
#include "graphics/screen.h"
#include "platform/pc.h"

uint8_t KeyLetters[8] = {'A', 'S', 'D', 'F', 'a', 's', 'd', 'f'};

namespace {

constexpr uint8_t kDefaultKeys[4] = {'A', 'S', 'D', 'F'};

bool IsCapital(uint8_t code) {
    return code >= 'A' && code <= 'Z';
}

// The pad driver types the lamp keys with the pad's coloured buttons: told whenever they
// change, as a DOS game set up a joystick-to-keyboard driver with the keys it should type.
void TellPad() {
    pc::SetPadKeys(KeyLetters);
}

void SaveKeys() {
    // Rewritten atomically, so that a crash or a full disk keeps the old letters.
    int error = pc::SaveRecordFile(kKeysFile, KeyLetters, 4);
    if (error != 0) pc::RuntimeError(error, "SaveKeys");
}

// The key setup's palette: a body and a shade for red, green, blue and yellow, then black
// for erasing (entries 1 to 10).
constexpr uint8_t kSetupColours[10][3] = {
    {63, 0, 0}, {20, 0, 0},  {0, 63, 0},  {0, 20, 0}, {0, 0, 63},
    {0, 0, 20}, {63, 63, 0}, {20, 20, 0}, {0, 0, 0},  {0, 0, 0},
};

void DrawLetter(uint8_t colour, int16_t y, uint8_t letter) {
    Pen.colour = colour;
    Pen.x = 75;
    Pen.y = y;
    DrawGlyph(static_cast<uint8_t>(letter - 64), Screen());
}

}  // namespace

void LoadKeyLetters() {
    pc::FileHandle handle;
    // Opened for writing too, as the DOS program did: a write-protected file counts as one
    // that cannot be opened.
    if (pc::FileOpen(kKeysFile, pc::OpenMode::ReadWrite, handle) != 0) {
        WriteDefaultKeys();
        return;
    }
    uint32_t size = 0;
    uint8_t letters[4] = {};
    std::size_t got = 0;
    bool valid = pc::FileSize(handle, size) == 0 && size == 4 &&
                 pc::FileRead(handle, letters, 4, got) == 0 && got == 4;
    for (int i = 0; valid && i < 4; ++i) valid = IsCapital(letters[i]);
    pc::FileClose(handle);
    if (!valid) {
        WriteDefaultKeys();
        return;
    }
    for (int i = 0; i < 4; ++i) KeyLetters[i] = letters[i];
    TellPad();
}

void WriteDefaultKeys() {
    for (int i = 0; i < 4; ++i) KeyLetters[i] = kDefaultKeys[i];
    TellPad();
    SaveKeys();
}

void KeySetup() {
    ClearScreen(0);
    for (int entry = 1; entry <= 10; ++entry) {
        const uint8_t* rgb = kSetupColours[entry - 1];
        SetColour(static_cast<uint8_t>(entry), rgb[0], rgb[1], rgb[2]);
    }

    Pen.colour = 3;
    Pen.x = 100;
    Pen.y = 10;
    DrawText("ASETA NAPPAIMET", Screen());
    DrawDotsOverA(152, 10, 3);  // NÄPPÄIMET's first A

    Pen.x = 20;
    Pen.y = 30;
    DrawText("ANNA UUDET NAPPULAT\\", Screen());

    constexpr const char* kLabels[4] = {"PUN[\\", "VIHR[\\", "SIN[\\", "KELT[\\"};
    for (int i = 1; i <= 4; ++i) {
        Pen.colour = static_cast<uint8_t>(2 * i - 1);
        Pen.x = 20;
        Pen.y = static_cast<int16_t>(10 * i + 40);
        DrawText(kLabels[i - 1], Screen());
    }
    for (int i = 1; i <= 4; ++i) {
        DrawLetter(static_cast<uint8_t>(2 * i - 1), static_cast<int16_t>(10 * i + 40),
                   KeyLetters[i - 1]);
    }

    // The letters are typed (on a phone, on its own keyboard); a tap is Space, which the
    // letters pass over and the last line takes.
    pc::SetPointerHandler(GoOnByTouch);
    pc::SetTextEntry(true);
    for (int i = 1; i <= 4; ++i) {
        const uint8_t colour = static_cast<uint8_t>(2 * i - 1);
        const int16_t cursorRow = static_cast<int16_t>(10 * i + 49);
        FlushKeys();
        uint8_t code;
        do {
            code = pc::kKeySpace;
            DrawLine(76, cursorRow, 82, cursorRow, colour);
            if (pc::KeyPressed()) code = pc::ReadKey();
            // Esc leaves at once: the letters chosen so far stay for this run only.
            if (code == pc::kKeyEsc) {
                pc::SetTextEntry(false);
                return;
            }
            if (code == pc::kExtendedKey) {
                pc::ReadKey();  // an extended key's second code is not a letter here
                code = pc::kKeySpace;
            }
            if (code >= 'a' && code <= 'z') code = static_cast<uint8_t>(code - 32);
            if (IsCapital(code)) {
                for (int j = 1; j < i; ++j) {
                    // Already chosen in this visit.
                    if (KeyLetters[j - 1] == code) code = pc::kKeySpace;
                }
            }
            // The cursor blinks by polling: on for 5 ms, off for 5 ms.
            pc::Delay(5);
            DrawLine(76, cursorRow, 82, cursorRow, 0);
            pc::Delay(5);
        } while (!IsCapital(code));

        DrawLetter(9, static_cast<int16_t>(10 * i + 40), KeyLetters[i - 1]);
        KeyLetters[i - 1] = code;
        TellPad();
        DrawLetter(colour, static_cast<int16_t>(10 * i + 40), code);
    }

    pc::SetTextEntry(false);
    SaveKeys();

    Pen.colour = 3;
    Pen.x = 20;
    Pen.y = 120;
    DrawText("PAINA JOTAKIN NAPPULAA JATKAAKSESI[[[", Screen());
    pc::ReadKey();
}

void FlushKeys() {
    for (int i = 0; i < 15; ++i) {
        if (pc::KeyPressed()) pc::ReadKey();
    }
}
