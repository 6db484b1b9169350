// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sequence game: 150 lamp flashes at a quickening pace that never waits for the player,
// and the player's keys judged against the step of their own count.
#include "game/sequence.h"

#include <string>

#include "game/gameover.h"
#include "game/hallentry.h"
#include "game/halloffame.h"
#include "game/keys.h"
#include "game/shutdown.h"
#include "game/soundservices.h"
#include "game/touch.h"
#include "graphics/fonts.h"
#include "graphics/palettes.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "platform/pc.h"

uint8_t Sequence[kSequenceSteps];
uint16_t GameScore = 0;
uint8_t SlowMachine = 0;

namespace {

// The step the board shows (1..150), and the passes of the loop it has been shown for.
uint16_t ShownStep = 1;
uint16_t StepPasses = 0;

constexpr uint8_t kLampCodes[4] = {kRedLamp, kGreenLamp, kBlueLamp, kYellowLamp};
constexpr uint8_t kLitBoost = 15;

// The lamps' boxes on the board, found in its picture at the start of each game.
TouchBox lampBoxes[4];

// A tap on a lamp is that lamp's key, as the player set it; a tap elsewhere is nothing.
void BoardTouched(int x, int y) {
    const int lamp = BoxAt(lampBoxes, 4, x, y, 0);
    if (lamp >= 0) StoreKeys(KeyLetters[lamp], 0);
}

constexpr uint8_t kScoreColour = 225;  // (0, 63, 0), its shade the next entry (0, 20, 0)
constexpr uint8_t kScoreBoxColour = 254;

// The 20 entries of a lamp in one run from its first entry, as the DOS program wrote them
// to the DAC ports.
void WriteLamp(uint8_t code, uint8_t boost) {
    uint8_t run[3 * kLampEntries];
    for (int i = 0; i < kLampEntries; ++i) {
        const uint8_t v = static_cast<uint8_t>(kLampRamp[i] + boost);
        const bool red = code == kRedLamp || code == kYellowLamp;
        const bool green = code == kGreenLamp || code == kYellowLamp;
        const bool blue = code == kBlueLamp;
        run[3 * i] = red ? v : 0;
        run[3 * i + 1] = green ? v : 0;
        run[3 * i + 2] = blue ? v : 0;
    }
    WritePaletteRun(code, run, sizeof run);
}

void DrawScore() {
    Pen.colour = kScoreColour;
    FillRect(3, 32, 42, 45, kScoreBoxColour);
    Pen.x = 5;
    Pen.y = 33;
    DrawDigits(std::to_string(GameScore));
}

void WaitTicks(uint16_t ticks) {
    // "At least": a host that stalls past a tick must not step over the awaited count.
    while (TickCount < ticks) pc::Halt();
}

void Countdown() {
    Pen.colour = kScoreColour;
    Pen.x = 64;
    Pen.y = 65;
    for (int c = 9; c >= 0; --c) {
        DrawDigits(std::to_string(c));
        TickCount = 0;
        WaitTicks(static_cast<uint16_t>(c / 2 + 4));
        FlushKeys();  // keys pressed during the countdown never count
        Pen.x = static_cast<int16_t>(Pen.x + 12);
        // Rows 66 to 74 from the board erase the digit.
        for (int offset = 66 * kScreenWidth; offset < 75 * kScreenWidth; ++offset) {
            Screen()[offset] = BoardBuffer[offset];
        }
    }
}

// A lost game: the effect, the board's palette again, and the hall of fame for a score that
// beats place 10.
void LoseGame() {
    pc::SetPointerHandler(GoOnByTouch);  // a tap cuts the effect short, as a key does
    FlushKeys();
    GameOverEffect();
    FlushKeys();
    ClearScreen(0);
    SetPalette(BoardPalette);
    --GameScore;  // the wrong key does not count
    if (GameScore > HallOfFame[9].score) {
        HallOfFame[9].score = GameScore;
        SetColour(0, 0, 0, 0);
        ClearScreen(0);
        EnterHallOfFame();
    }
}

// Judges one key; false when it was wrong and the game is over.
bool JudgeKey(uint8_t key) {
    const uint8_t colour = KeyColourOf(key);
    if (colour == 0) return true;  // none of the eight keys: ignored
    ++GameScore;
    // The sequence has no step 151: a key judged past it is wrong.
    if (GameScore <= kSequenceSteps && colour == Sequence[GameScore - 1]) {
        Beep();
        DrawScore();
        return true;
    }
    LoseGame();
    return false;
}

}  // namespace

uint8_t NextLampCode(uint8_t previous, uint16_t r) {
    const uint8_t drawn = kLampCodes[r & 3];
    if (drawn != previous) return drawn;
    return kLampCodes[(r + 1) & 3];
}

void MakeSequence() {
    uint8_t previous = 0;
    for (int i = 0; i < kSequenceSteps; ++i) {
        Sequence[i] = NextLampCode(previous, pc::Random(4));
        previous = Sequence[i];
    }
}

uint16_t StepLength(uint16_t step) {
    return static_cast<uint16_t>(10 - step / 15);
}

uint8_t KeyColourOf(uint8_t key) {
    for (int i = 0; i < 4; ++i) {
        if (key == KeyLetters[i] || key == KeyLetters[i + 4]) return kLampCodes[i];
    }
    return 0;
}

void LightLamp(uint8_t code) {
    WriteLamp(code, kLitBoost);
}
void DimLamp(uint8_t code) {
    WriteLamp(code, 0);
}

void DrawGameScreen() {
    ClearScreen(0);
    SetPalette(BoardPalette);
    CopyToScreen(BoardBuffer);
    SetColour(kScoreColour, 0, 63, 0);
    SetColour(kScoreColour + 1, 0, 20, 0);
    DrawScore();
}

void PlayGame() {
    MakeSequence();
    GameScore = 0;
    ShownStep = 1;
    if (SoundMode == kSoundCard) {
        StopSong(MenuSong);
        PlaySong(GameSong);
    }
    DrawGameScreen();
    for (int i = 0; i < 4; ++i)
        lampBoxes[i] = FindColourBox(BoardBuffer, kLampCodes[i], kLampEntries);
    pc::SetPointerHandler(BoardTouched);
    for (int i = 0; i < 4; ++i) KeyLetters[i + 4] = static_cast<uint8_t>(KeyLetters[i] + 32);

    Countdown();
    FlushKeys();

    for (;;) {
        LightLamp(Sequence[ShownStep - 1]);
        StepPasses = 0;
        do {
            // One pass lasts one timer tick.
            TickCount = 0;
            if (pc::KeyPressed() && !JudgeKey(pc::ReadKey())) return;
            if (TickCount >= 2) {
                SlowMachine = 1;  // the pass overran its tick
                TickCount = 1;
            }
            WaitTicks(1);
            ++StepPasses;
            // The last step would wrap its 16-bit count after 65536 passes and move on to a
            // step 151 that does not exist: it stays lit until a key ends the game.
        } while (ShownStep == kSequenceSteps || StepPasses != StepLength(ShownStep));

        ++ShownStep;
        DimLamp(Sequence[ShownStep - 2]);
        if (ShownStep == kSequenceSteps && GameScore == kSequenceSteps) CompleteGame();
    }
}
