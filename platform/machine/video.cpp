// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine's display side: graphics and text memory, the VGA DAC behind its ports, the
// retrace bit, the BIOS mode set and cursor.
#include <cstring>

#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace pc {

namespace {

// Everything of the display side in one record, so that the power-on state is one value.
struct VideoState {
    uint8_t graphicsMemory[kGraphicsMemorySize] = {};
    uint8_t textMemory[kTextMemorySize] = {};
    uint8_t dac[768] = {};
    uint8_t mode = kTextMode;
    uint8_t cursorColumn = 0, cursorRow = 0;
    // The DAC's own registers. The VGA has one component counter for both directions:
    // writing either index register starts a new entry, and a byte written to 3C9h is held
    // until the third one arrives; only then does the entry change and the write index
    // move on.
    uint8_t writeIndex = 0, readIndex = 0, component = 0;
    uint8_t latch[3] = {};
    bool readMode = false;
    uint8_t lastRetraceBit = 0;  // what the last read of 3DAh gave
    uint64_t retraceWaits = 0;
    // Retrace waits let pass without waiting while the display is not shown on the host:
    // since the last mode set, and in all.
    int unseenRetraces = 0;
    uint64_t unseenRetracesInAll = 0;
};
VideoState video;

// A fade runs through 64 retraces; a loop that only waited for retraces would spin if none
// were waited for, so past this many since the mode set they wait again.
constexpr int kUnseenRetraceLimit = 70;

constexpr uint64_t kFrameHz = 70;
constexpr uint64_t kRetraceMicros = 1400;

// The BIOS default colours of mode 13h: the 16 EGA colours, a grey ramp, then 24 hues at
// three saturations for each of three intensities, and 8 blacks.
void LoadMode13Colours() {
    static const uint8_t kEga[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                        {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    static const uint8_t kLevels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    uint8_t* p = video.dac;
    for (const auto& c : kEga) {
        for (uint8_t v : c) *p++ = v;
    }
    for (uint8_t g : kGreys) {
        *p++ = g, *p++ = g, *p++ = g;
    }
    for (const auto& l : kLevels) {
        // Around the colour wheel from blue: one component rises or falls a step at a time.
        // Steps 0..4 of the rising or falling component, with the other two at low or high.
        const uint8_t lo = l[0], hi = l[4];
        for (int i = 0; i < 24; ++i) {
            const int s = i % 4;  // position within a sextant
            uint8_t r, g, b;
            switch (i / 4) {
                case 0:
                    r = l[s], g = lo, b = hi;
                    break;  // blue -> magenta
                case 1:
                    r = hi, g = lo, b = l[4 - s];
                    break;  // magenta -> red
                case 2:
                    r = hi, g = l[s], b = lo;
                    break;  // red -> yellow
                case 3:
                    r = l[4 - s], g = hi, b = lo;
                    break;  // yellow -> green
                case 4:
                    r = lo, g = hi, b = l[s];
                    break;  // green -> cyan
                default:
                    r = lo, g = l[4 - s], b = hi;
                    break;  // cyan -> blue
            }
            *p++ = r, *p++ = g, *p++ = b;
        }
    }
    std::memset(p, 0, video.dac + sizeof video.dac - p);
}

// Mode 3: the first 64 entries in the EGA pattern (index bits b g r for two thirds, then
// B G R for one third of full level), where the attribute controller finds the 16 text
// colours; the rest black.
void LoadMode3Colours() {
    std::memset(video.dac, 0, sizeof video.dac);
    for (int i = 0; i < 64; ++i) {
        video.dac[3 * i + 0] = uint8_t(42 * ((i >> 2) & 1) + 21 * ((i >> 5) & 1));
        video.dac[3 * i + 1] = uint8_t(42 * ((i >> 1) & 1) + 21 * ((i >> 4) & 1));
        video.dac[3 * i + 2] = uint8_t(42 * (i & 1) + 21 * ((i >> 3) & 1));
    }
}

void LoadColours(uint8_t mode) {
    uint8_t before[768];
    std::memcpy(before, video.dac, sizeof video.dac);
    if (mode == kGraphicsMode) {
        LoadMode13Colours();
    } else {
        LoadMode3Colours();
    }
    for (int i = 0; i < 256; ++i) {
        if (std::memcmp(before + 3 * i, video.dac + 3 * i, 3) != 0)
            CurrentBackend().DacChanged(uint8_t(i));
    }
}

void ClearText() {
    for (std::size_t i = 0; i < kTextMemorySize; i += 2) {
        video.textMemory[i] = ' ';
        video.textMemory[i + 1] = 0x07;
    }
}

}  // namespace

void ResetVideo() {
    video = VideoState{};
    ClearText();
    LoadMode3Colours();
}

uint8_t* GraphicsMemory() {
    return video.graphicsMemory;
}
uint8_t* TextMemory() {
    return video.textMemory;
}
const uint8_t* DacTable() {
    return video.dac;
}

uint8_t TextColourDacIndex(uint8_t colour) {
    static const uint8_t kMap[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    return kMap[colour & 15];
}

void OutPort(uint16_t port, uint8_t value) {
    lastCall = LastCall::Other;
    switch (port) {
        case kDacReadIndexPort:
            video.readIndex = value;
            video.component = 0;
            video.readMode = true;
            break;
        case kDacWriteIndexPort:
            video.writeIndex = value;
            video.component = 0;
            video.readMode = false;
            break;
        case kDacDataPort: {
            video.latch[video.component++] = value & 0x3F;  // the DAC keeps six bits
            if (video.component == 3) {
                video.component = 0;
                uint8_t* entry = video.dac + 3 * video.writeIndex;
                const bool changed = std::memcmp(entry, video.latch, 3) != 0;
                std::memcpy(entry, video.latch, 3);
                const uint8_t index = video.writeIndex++;
                if (changed) CurrentBackend().DacChanged(index);
            }
            break;
        }
        default:
            // The interrupt controller (end of interrupt) and every other port: accepted,
            // nothing to do.
            break;
    }
}

uint8_t InPort(uint16_t port) {
    switch (port) {
        case kDacDataPort: {
            lastCall = LastCall::Other;
            const uint8_t value = video.dac[3 * video.readIndex + video.component++];
            if (video.component == 3) {
                video.component = 0;
                ++video.readIndex;
            }
            return value;
        }
        case kDacReadIndexPort:
            lastCall = LastCall::Other;
            return video.readMode ? 3 : 0;
        case kDacWriteIndexPort:
            lastCall = LastCall::Other;
            return video.writeIndex;
        case kInputStatusPort: {
            // A loop that reads the bit until it changes would spin through a whole frame;
            // a second read in a row that finds it unchanged waits for its next edge.
            const bool polling = lastCall == LastCall::RetraceRead;
            Service();
            uint64_t now = NowMicros();
            uint8_t bit = InRetrace(now) ? kRetraceBit : 0;
            if (polling && bit == video.lastRetraceBit) {
                const uint64_t end = FrameEndMicros(now);
                WaitForRetrace(bit ? end : end - kRetraceMicros);
                bit = InRetrace(NowMicros()) ? kRetraceBit : 0;
            }
            lastCall = LastCall::RetraceRead;
            video.lastRetraceBit = bit;
            return bit;
        }
        default:
            lastCall = LastCall::Other;
            return 0xFF;
    }
}

uint64_t FrameEndMicros(uint64_t micros) {
    const uint64_t frame = micros * kFrameHz / 1000000;
    // The first moment of the next frame, rounded up to a whole microsecond.
    return ((frame + 1) * 1000000 + kFrameHz - 1) / kFrameHz;
}

bool InRetrace(uint64_t micros) {
    return micros + kRetraceMicros >= FrameEndMicros(micros);
}

void WaitRetrace() {
    lastCall = LastCall::Other;
    Service();
    ++video.retraceWaits;
    if (!CurrentBackend().DisplayShown() && video.unseenRetraces < kUnseenRetraceLimit) {
        ++video.unseenRetraces;
        ++video.unseenRetracesInAll;
        return;
    }
    // The retrace is the tail of each frame, so inside or outside one the wait ends where
    // the current frame does: the frame of the program's time, so that the time a host took
    // to compute does not drop a frame of the program's (and a replay, whose computing
    // takes no time, counts the same frames).
    WaitForRetrace(FrameEndMicros(ProgramMicros()));
}

uint64_t RetraceWaits() {
    return video.retraceWaits;
}
uint64_t UnseenRetraces() {
    return video.unseenRetracesInAll;
}

void SetVideoMode(uint8_t mode) {
    lastCall = LastCall::Other;
    video.mode = mode;
    video.unseenRetraces = 0;
    char event[16];
    std::snprintf(event, sizeof event, "mode %X", mode);
    Trace(event);
    if (mode == kGraphicsMode) {
        std::memset(video.graphicsMemory, 0, sizeof video.graphicsMemory);
    } else {
        ClearText();
        video.cursorColumn = video.cursorRow = 0;
    }
    video.component = 0;
    LoadColours(mode);
    CurrentBackend().ModeChanged(mode);
}

uint8_t VideoMode() {
    return video.mode;
}

void SetCursorPosition(uint8_t column, uint8_t row) {
    video.cursorColumn = column;
    video.cursorRow = row;
}

void CursorPosition(uint8_t& column, uint8_t& row) {
    column = video.cursorColumn;
    row = video.cursorRow;
}

}  // namespace pc
