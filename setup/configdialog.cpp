// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "setup/configdialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/pc.h"
#include "sound/kit.h"

// The machine's text screen writer, by the names the dialog draws with.
using pc::FillBlock, pc::PutCell, pc::PutCodedText, pc::PutRun, pc::PutText, pc::SetCursor;

namespace {

// The cursor's row out of sight, just below the screen.
constexpr int kHiddenRow = pc::kTextRows + 1;

}  // namespace

void SetTextMode(uint8_t mode) {
    pc::SetVideoMode(mode);
}

// ---- Keys and numbers -------------------------------------------------------------------

int ReadConfigKey() {
    const int code = pc::ReadKey();
    if (code != pc::kExtendedKey) return code;
    return kConfigExtendedKey + pc::ReadKey();
}

namespace {

bool ParseDigits(const std::string& text, int base, uint16_t& value) {
    if (text.empty()) return false;
    uint32_t v = 0;
    for (char ch : text) {
        int digit;
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (base == 16 && ch >= 'A' && ch <= 'F') {
            digit = ch - 'A' + 10;
        } else if (base == 16 && ch >= 'a' && ch <= 'f') {
            digit = ch - 'a' + 10;
        } else {
            return false;
        }
        v = v * base + digit;
        if (v > 0xFFFF) return false;
    }
    value = uint16_t(v);
    return true;
}

}  // namespace

bool ParseHex(const std::string& text, uint16_t& value) {
    return ParseDigits(text, 16, value);
}
bool ParseDecimal(const std::string& text, uint16_t& value) {
    return ParseDigits(text, 10, value);
}

// ---- The fixed screen ---------------------------------------------------------------------

namespace {

// The window from column 7: a raised grey panel (light top and left edges, dark bottom and
// right) around a sunken list frame (dark top and left, light bottom and right).
const uint8_t kRow4[] = {0xFF, 0x1F, 0x7F, 67, 0xDC, 0xFF, 0x18, 0xDC, 0};
const uint8_t kRow5[] = {0xFF, 0x7F, 0xDB, 0x7F, 66, ' ', 0xFF, 0x78, 0xDB, 0};
const uint8_t kRow6[] = {0xFF, 0x7F, 0xDB, ' ',  0xFF, 0x78, 0xDA, 0x7F, 62,
                         0xC4, 0xFF, 0x7F, 0xBF, ' ',  0xFF, 0x78, 0xDB, 0};
const uint8_t kRowList[] = {0xFF, 0x7F, 0xDB, ' ',  0xFF, 0x78, 0xB3, 0x7F, 62,
                            ' ',  0xFF, 0x7F, 0xB3, ' ',  0xFF, 0x78, 0xDB, 0};
const uint8_t kRow21[] = {0xFF, 0x7F, 0xDB, ' ',  0xFF, 0x78, 0xC0, 0xFF, 0x7F,
                          0x7F, 62,   0xC4, 0xD9, ' ',  0xFF, 0x78, 0xDB, 0};
const uint8_t kRow22[] = {0xFF, 0x1F, 0xDF, 0xFF, 0x18, 0x7F, 67, 0xDF, 0};

constexpr int kListTop = 7, kListRows = 14;

constexpr int kHintRow = 24, kHintColumn = 13;
constexpr const char* kHint = "Use arrows to select, Enter to confirm or Esc to cancel";

// The list as the dialog shows it while it waits for a key, for the press handler.
struct ShownList {
    bool waiting;
    int chosen, top, count;
};
ShownList shownList;

// Whether the press at `column` of the hint line is on `words` of it.
bool OnHintWords(int column, const char* words) {
    const int first = kHintColumn + int(std::strstr(kHint, words) - kHint);
    return column >= first && column < first + int(std::strlen(words));
}

// A press on the dialog, in the text screen's cells: on the hint line's "Enter to confirm"
// it is Enter and on its "Esc to cancel" Esc, in every step; on an entry of a list it
// selects that entry (the arrows that move the highlight there), and on the selected entry
// it confirms it (Enter).
void DialogTouched(int x, int y) {
    const int column = x + 1, row = y + 1;
    if (row == kHintRow) {
        if (OnHintWords(column, "Enter to confirm"))
            pc::StoreKeystroke(pc::kKeyEnter, pc::kScanEnter);
        if (OnHintWords(column, "Esc to cancel")) pc::StoreKeystroke(pc::kKeyEsc, pc::kScanEsc);
        return;
    }
    // The list's rows inside its frame (columns 9 to 72).
    const ShownList& list = shownList;
    if (!list.waiting || pc::KeyWaiting() || row < kListTop || row >= kListTop + kListRows ||
        column < 9 || column > 72) {
        return;
    }
    const int entry = list.top + row - kListTop;
    if (entry >= list.count) return;
    if (entry == list.chosen) {
        pc::StoreKeystroke(pc::kKeyEnter, pc::kScanEnter);
        return;
    }
    const uint8_t move = entry > list.chosen ? pc::kScanDown : pc::kScanUp;
    for (int i = 0; i < std::abs(entry - list.chosen); ++i)
        pc::StoreKeystroke(pc::kExtendedKey, move);
}

// The fixed frame rows of the window, rows 4 to 22, as coded texts drawn from column 7.
const uint8_t* const kConfigFrameRows[] = {
    kRow4,    kRow5,    kRow6,    kRowList, kRowList, kRowList, kRowList,
    kRowList, kRowList, kRowList, kRowList, kRowList, kRowList, kRowList,
    kRowList, kRowList, kRowList, kRow21,   kRow22,
};

}  // namespace

void DrawConfigScreen() {
    SetTextMode(pc::kTextMode);
    SetCursor(0, kHiddenRow);
    FillBlock(1, 1, pc::kTextColumns, pc::kTextRows, 0x10);
    PutText(22, 1, "KALVO Sound System v1.0 configuration", 0x13, 37);
    PutRun(22, 2, 0xC4, 0x13, 37);
    PutText(kHintColumn, kHintRow, kHint, 0x13, int(std::strlen(kHint)));
    for (std::size_t i = 0; i < std::size(kConfigFrameRows); ++i) {
        PutCodedText(7, 4 + int(i), kConfigFrameRows[i]);
    }
    pc::SetPointerHandler(DialogTouched);
}

// ---- Lists and entry boxes ----------------------------------------------------------------

int SelectFromList(const char* title, const char* const* entries, int count, int firstChoice) {
    const int titleLength = int(std::strlen(title));
    PutText(8, 5, "", 0x70, 66);
    PutText(40 - titleLength / 2, 5, title, 0x70, titleLength);

    int chosen = firstChoice >= 0 && firstChoice < count ? firstChoice : 0;
    int top = 0;
    for (;;) {
        for (int i = 0; i < kListRows; ++i) {
            const int row = kListTop + i;
            const int n = top + i;
            if (n < count) {
                const uint8_t attribute = n == chosen ? 0x07 : 0x70;
                PutCell(10, row, ' ', attribute);
                PutText(11, row, entries[n], attribute, 61);
            } else {
                PutText(10, row, "", 0x70, 62);
            }
        }
        shownList = {true, chosen, top, count};
        const int key = ReadConfigKey();
        shownList.waiting = false;
        switch (key) {
            case pc::kKeyEnter:
                // An empty list has nothing to choose: it can only be left with Esc.
                if (count > 0) return chosen;
                break;
            case pc::kKeyEsc:
                return -1;
            case kConfigExtendedKey + pc::kScanUp:
                if (chosen > 0) {
                    --chosen;
                    if (chosen < top) top = chosen;
                }
                break;
            case kConfigExtendedKey + pc::kScanDown:
                if (chosen < count - 1) {
                    ++chosen;
                    if (chosen > top + kListRows - 1) top = chosen - (kListRows - 1);
                }
                break;
            default:
                break;
        }
    }
}

namespace {

// One row of the entry box's field, inside the box's raised frame: the field's left edge
// in dark grey, `length` - 2 cells of `fill` in `fillAttribute`, its right edge in light.
void FieldRow(int x, int row, int length, uint8_t left, uint8_t fill, uint8_t fillAttribute,
              uint8_t right) {
    PutCell(x, row, 0xDB, 0x3B);
    PutCell(x + 1, row, ' ', 0x3B);
    PutCell(x + 2, row, left, 0x38);
    PutRun(x + 3, row, fill, fillAttribute, length - 2);
    PutCell(x + length + 1, row, right, 0x3B);
    PutCell(x + length + 2, row, ' ', 0x3B);
    PutCell(x + length + 3, row, 0xDB, 0x38);
}

}  // namespace

int EnterValue(const char* prompt, int maximum, std::string& text) {
    const int length = int(std::strlen(prompt));
    const int x = 40 - (length + 3) / 2;

    PutCell(x, 10, 0xDB, 0x3B);
    PutRun(x + 1, 10, 0xDF, 0x3B, length + 2);
    PutCell(x + length + 3, 10, 0xDB, 0x38);

    PutCell(x, 11, 0xDB, 0x3B);
    PutCell(x + 1, 11, ' ', 0x3B);
    PutText(x + 2, 11, prompt, 0x30, length);
    PutCell(x + length + 2, 11, ' ', 0x38);
    PutCell(x + length + 3, 11, 0xDB, 0x38);

    // Rows 12 to 14: the sunken entry field; its top line is dark, its bottom line light.
    FieldRow(x, 12, length, 0xDA, 0xC4, 0x38, 0xBF);
    FieldRow(x, 13, length, 0xB3, ' ', 0x30, 0xB3);
    FieldRow(x, 14, length, 0xC0, 0xC4, 0x3B, 0xD9);

    PutCell(x, 15, 0xDB, 0x3B);
    PutRun(x + 1, 15, 0xDC, 0x38, length + 2);
    PutCell(x + length + 3, 15, 0xDB, 0x38);

    text.clear();
    bool accepted = false;
    // A phone's own keyboard types the value.
    pc::SetTextEntry(true);
    for (;;) {
        PutText(x + 3, 13, text.c_str(), 0x30, maximum);
        SetCursor(x + 3 + int(text.size()), 13);
        const int key = ReadConfigKey();
        if (key == pc::kKeyBackspace) {
            if (!text.empty()) text.pop_back();
        } else if (key == pc::kKeyEnter) {
            accepted = true;
            break;
        } else if (key == pc::kKeyEsc) {
            break;
        } else if (key >= pc::kKeySpace && key <= 255 && int(text.size()) < maximum) {
            text.push_back(char(key));
        }
    }
    pc::SetTextEntry(false);
    SetCursor(1, kHiddenRow);
    return accepted ? 1 : 0;
}

// ---- The dialog -----------------------------------------------------------------------------

namespace {

const char* const kIrqEntries[] = {"2", "3", "4", "5", "7", "9", "10", "11", "12", "15"};
const int16_t kIrqValues[] = {2, 3, 4, 5, 7, 9, 10, 11, 12, 15};
const char* const kDmaEntries[] = {"0", "1", "3", "5", "6", "7"};
const int16_t kDmaValues[] = {0, 1, 3, 5, 6, 7};
const char* const kRateEntries[] = {"8000Hz",  "11025Hz", "16000Hz", "22050Hz",
                                    "32000Hz", "38000Hz", "44100Hz", "Other"};
const uint16_t kRateValues[] = {8000, 11025, 16000, 22050, 32000, 38000, 44100};
const char* const kModeEntries[] = {"8-bit mono", "8-bit stereo", "16-bit mono", "16-bit stereo"};
const uint16_t kModeValues[] = {kMode8Bit | kModeMono, kMode8Bit | kModeStereo,
                                kMode16Bit | kModeMono, kMode16Bit | kModeStereo};
// The list's first choice of a rate: 44100 Hz.
constexpr int kFirstRate = 6;
static_assert(std::size(kIrqEntries) == std::size(kIrqValues) &&
              std::size(kDmaEntries) == std::size(kDmaValues) &&
              std::size(kRateEntries) == std::size(kRateValues) + 1 &&  // and "Other"
              std::size(kModeEntries) == std::size(kModeValues));

constexpr int kMaxCards = 16;  // the five devices list 11 cards
constexpr int kMaxPorts = 16;

// One list step over a table of values: the first choice is the entry equal to `current`
// (entry 0 if none is). Gives the chosen value, or false for Esc.
bool SelectValue(const char* title, const char* const* entries, const int16_t* values, int count,
                 int16_t current, int16_t& value) {
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (values[i] == current) {
            first = i;
            break;
        }
    }
    const int chosen = SelectFromList(title, entries, count, first);
    if (chosen < 0) return false;
    value = values[chosen];
    return true;
}

// Asks for a number until a valid one is typed. Esc in the box keeps the old value and the
// dialog goes on as if it had been confirmed. An empty text is rejected like an invalid
// one: a port or a mixing rate of 0 is never useful.
template <typename Field>
void TypeValue(const char* prompt, int maximum, bool hex, Field& field) {
    std::string text;
    for (;;) {
        if (EnterValue(prompt, maximum, text) == 0) return;
        uint16_t value;
        if (hex ? ParseHex(text, value) : ParseDecimal(text, value)) {
            field = Field(value);
            return;
        }
    }
}

int CardStep(int& deviceNumber, int detected) {
    const char* names[kMaxCards];
    int devices[kMaxCards];
    int16_t cardTypes[kMaxCards];
    int count = 0;
    for (int d = 0; d < kDeviceCount; ++d) {
        const SoundDevice* device = KitDevices[d];
        for (int c = 0; c < device->cardCount && count < kMaxCards; ++c) {
            names[count] = device->cardNames[c];
            devices[count] = d;
            cardTypes[count] = int16_t(c + 1);
            ++count;
        }
    }

    int first = 0;
    if (detected >= 0 && detected < kDeviceCount) {
        const int16_t current = *KitDevices[detected]->cardType;
        for (int i = 0; i < count; ++i) {
            if (devices[i] == detected && cardTypes[i] == current) {
                first = i;
                break;
            }
        }
    }

    const int chosen = SelectFromList("Select Sound Card", names, count, first);
    if (chosen < 0) return 0;
    deviceNumber = devices[chosen];
    KitConfig.deviceNumber = int16_t(devices[chosen]);
    KitConfig.cardType = cardTypes[chosen];
    KitSoundDevice = KitDevices[deviceNumber];
    return 1;
}

int PortStep(const SoundDevice* device) {
    char texts[kMaxPorts][8];
    const char* entries[kMaxPorts + 1];
    const int ports = device->portCount < kMaxPorts ? device->portCount : kMaxPorts;
    int first = -1;
    for (int i = 0; i < ports; ++i) {
        std::snprintf(texts[i], sizeof texts[i], "%03Xh", unsigned(device->portList[i]));
        entries[i] = texts[i];
        if (first < 0 && device->portList[i] == uint16_t(*device->port)) first = i;
    }
    if (first < 0) first = 0;
    entries[ports] = "Other";

    const int chosen =
        SelectFromList("Select Sound Card I/O Port Address", entries, ports + 1, first);
    if (chosen < 0) return 0;
    if (chosen < ports) {
        KitConfig.port = int16_t(device->portList[chosen]);
    } else {
        TypeValue("Enter Sound Card I/O Port Address (in HEXADECIMAL)", 3, true, KitConfig.port);
    }
    return 1;
}

int RateStep() {
    const int chosen = SelectFromList("Select mixing rate", kRateEntries,
                                      int(std::size(kRateEntries)), kFirstRate);
    if (chosen < 0) return 0;
    if (chosen < int(std::size(kRateValues))) {
        KitConfig.mixRate = kRateValues[chosen];
    } else {
        TypeValue("Enter Mixing Rate (in DECIMAL)", 5, false, KitConfig.mixRate);
    }
    return 1;
}

int ModeStep(const SoundDevice* device) {
    const char* entries[std::size(kModeValues)];
    uint16_t values[std::size(kModeValues)];
    int count = 0, first = 0;
    for (std::size_t i = 0; i < std::size(kModeValues); ++i) {
        if ((kModeValues[i] & device->outputModes) != kModeValues[i]) continue;
        if (kModeValues[i] & kModeMono) first = count;
        entries[count] = kModeEntries[i];
        values[count] = kModeValues[i];
        ++count;
    }
    const int chosen = SelectFromList("Select output mode", entries, count, first);
    if (chosen < 0) return 0;
    KitConfig.outputMode = values[chosen];
    return 1;
}

}  // namespace

int KitConfigure() {
    DrawConfigScreen();

    int detected = -1;
    int error = KitDetect(&detected);
    if (error != 0) KitError(error);

    int deviceNumber = 0;
    int result = CardStep(deviceNumber, detected);
    const SoundDevice* device = KitDevices[deviceNumber];

    if (result == 1 && (device->steps & kAskPort)) {
        if (deviceNumber != detected) {
            // Only for the settings it finds; whether the card is there does not matter,
            // the user has chosen it.
            int present = 0;
            error = device->DeviceDetect(&present);
            if (error != 0) KitError(error);
        }
        result = PortStep(device);
    }
    if (result == 1 && (device->steps & kAskIrq)) {
        result = SelectValue("Select Sound Card IRQ Number", kIrqEntries, kIrqValues,
                             int(std::size(kIrqValues)), *device->irq, KitConfig.irq)
                     ? 1
                     : 0;
    }
    if (result == 1 && (device->steps & kAskDma)) {
        result = SelectValue("Select Sound Card DMA Channel Number", kDmaEntries, kDmaValues,
                             int(std::size(kDmaValues)), *device->dma, KitConfig.dma)
                     ? 1
                     : 0;
    }
    if (result == 1 && (device->steps & kAskRate)) result = RateStep();
    if (result == 1 && (device->steps & kAskMode)) result = ModeStep(device);
    return result;
}
