// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine's pointing device: presses from the host handed to the program's handler in
// the screen's own coordinates, the BIOS call that stores a keystroke, and the program's
// word that it reads typed text. A press reaches the program only as the keystrokes its
// handler stores, so a run's record (which notes keystrokes) replays a game played by touch
// exactly, with no presses in it.
#include <cstdio>

#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace pc {

namespace {

struct PointerState {
    PointerHandler handler = nullptr;
    bool inHandler = false;
    bool textEntry = false;
};
PointerState pointer;

// The screen's own grid: pixels in mode 13h, character cells in text mode.
void ScreenGrid(int& columns, int& rows) {
    if (VideoMode() == kGraphicsMode) {
        columns = kGraphicsWidth, rows = kGraphicsHeight;
    } else {
        columns = kTextColumns, rows = kTextRows;
    }
}

}  // namespace

void ResetPointer() {
    pointer = PointerState{};
}

PointerHandler GetPointerHandler() {
    return pointer.handler;
}

void SetPointerHandler(PointerHandler handler) {
    pointer.handler = handler;
}

void PointerPressed(double across, double down) {
    // Written so that a NaN is outside too.
    if (!(across >= 0 && across < 1 && down >= 0 && down < 1)) return;
    if (Exiting()) return;
    int columns, rows;
    ScreenGrid(columns, rows);
    const int x = int(across * columns), y = int(down * rows);
    char event[32];
    std::snprintf(event, sizeof event, "press %d %d", x, y);
    Trace(event);
    // A handler that made a platform call anyway would see the host again, and its presses,
    // inside itself: those go nowhere rather than into a second handler call.
    if (!pointer.handler || pointer.inHandler) return;
    pointer.inHandler = true;
    pointer.handler(x, y);
    pointer.inHandler = false;
}

void PointerPlace(int x, int y, double& across, double& down) {
    int columns, rows;
    ScreenGrid(columns, rows);
    across = (x + 0.5) / columns;
    down = (y + 0.5) / rows;
}

bool StoreKeystroke(uint8_t character, uint8_t scan) {
    return PushKeystroke(character, scan);
}

void SetTextEntry(bool on) {
    if (on == pointer.textEntry) return;
    pointer.textEntry = on;
    Trace(on ? "text-entry on" : "text-entry off");
}

bool TextEntry() {
    return pointer.textEntry;
}

}  // namespace pc
