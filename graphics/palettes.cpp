// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The palette tables. Each is built at compile time from a few ramps, so the telling
// entries read as the ramps they are; every table is constant data of the program, the
// same bytes the picture generator draws with.
#include "graphics/palettes.h"

namespace {

struct Rgb {
    int r, g, b;
};

template <int N>
struct Table {
    uint8_t bytes[N] = {};

    constexpr void Set(int entry, Rgb c) {
        bytes[3 * entry] = uint8_t(c.r);
        bytes[3 * entry + 1] = uint8_t(c.g);
        bytes[3 * entry + 2] = uint8_t(c.b);
    }
    // Entries first..last (both included) running evenly from `from` to `to`, rounded.
    constexpr void Ramp(int first, int last, Rgb from, Rgb to) {
        int span = last - first;
        for (int e = first; e <= last; ++e) {
            int i = e - first;
            auto mix = [&](int a, int z) {
                return span == 0 ? a : (a * (span - i) + z * i + span / 2) / span;
            };
            Set(e, {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)});
        }
    }
};

using PaletteTable = Table<kPaletteSize>;

// The standard colours of the VGA text mode, as the BIOS loads them.
constexpr Rgb kTextColours[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                  {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                  {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// The game board. 1-80 the four unlit lamps, 81-111 the steel grey ramp of the panel; the
// board picture's own ramps: 112-143 a cool blue-grey for the panel's shadows and screws,
// 144-159 amber for the labels, 160-175 a green phosphor ramp for the score window,
// 176-191 warning red, 192-207 a dark cyan (spare); 225/226 the score's colours, which
// the game also sets itself; 254 the black of the score box; 255 white.
constexpr PaletteTable BuildBoard() {
    PaletteTable t;
    for (int i = 0; i < kLampEntries; ++i) {
        int v = kLampRamp[i];
        t.Set(1 + i, {v, 0, 0});
        t.Set(21 + i, {0, v, 0});
        t.Set(41 + i, {0, 0, v});
        t.Set(61 + i, {v, v, 0});
    }
    t.Ramp(81, 111, {42, 42, 42}, {0, 0, 0});
    t.Ramp(112, 143, {2, 3, 6}, {38, 42, 50});
    t.Ramp(144, 159, {10, 5, 0}, {63, 50, 16});
    t.Ramp(160, 175, {0, 4, 1}, {24, 63, 28});
    t.Ramp(176, 191, {10, 0, 0}, {63, 14, 6});
    t.Ramp(192, 207, {0, 4, 6}, {20, 48, 56});
    t.Set(225, {0, 63, 0});
    t.Set(226, {0, 20, 0});
    t.Set(254, {0, 0, 0});
    t.Set(255, {63, 63, 63});
    return t;
}

// The menu's 632 bytes (entries 0-209 and the red and green of 210), then the game-over
// palette: the menu is loaded as 768 bytes from its start, so its entries 210 to 255 are
// made of the game-over palette's first 136 bytes, a grey ramp that the menu picture uses
// as such. Menu entries: 1-15 a neutral dark steel for the background, 16-43 the seven
// item groups, 44-75 the steel of the title panel and the labels' frames, 76-91 gold for the
// title, 92-119 the upper night sky of the credits (spare in the menu), 120-178 the
// fire, 179 a spark yellow, 180-209 the pink of the slow-machine notice (the game sets 180
// and 181 itself before it writes).
// Game-over entries: 1-47 smoke grey, warming as it brightens; 48-95 the sky, from dark
// maroon to a burning orange; 96-143 the blast, red through orange to yellow white;
// 144-175 the valley's dark ground; 176-207 concrete; 208-239 the red of the words; 240-255
// a yellow glow rising to (55, 57, 20).
constexpr Table<kMenuPaletteTableSize + kPaletteSize> BuildMenuAndGameOver() {
    PaletteTable menu;
    menu.Ramp(1, 15, {1, 1, 1}, {17, 17, 19});
    for (int group = 16; group < 44; group += 4) {
        menu.Set(group, {0, 63, 0});
        menu.Set(group + 1, {0, 44, 0});
        menu.Set(group + 2, {0, 25, 0});
        menu.Set(group + 3, {0, 6, 0});
    }
    menu.Ramp(44, 75, {3, 4, 6}, {54, 56, 60});
    menu.Ramp(76, 91, {14, 8, 0}, {63, 58, 30});
    // Spare in the menu; they stay in the DAC under the credits, whose night sky runs on
    // from them into the credits' own 44-56.
    menu.Ramp(92, 119, {0, 0, 2}, {8, 9, 21});
    // The fire: entry 120 + heat. The menu's fire settles at heats of about 0 to 30 (the
    // average of eight neighbours keeps it low), so the ramp runs from black-red through red
    // and orange to yellow within its first 32 entries and holds its yellow above them.
    menu.Ramp(120, 128, {1, 0, 0}, {42, 0, 0});
    menu.Ramp(128, 133, {42, 0, 0}, {63, 8, 0});
    menu.Ramp(133, 143, {63, 8, 0}, {63, 40, 0});
    menu.Ramp(143, 152, {63, 40, 0}, {63, 56, 0});
    menu.Ramp(152, 178, {63, 56, 0}, {63, 56, 0});
    menu.Set(179, {63, 63, 40});
    menu.Ramp(180, 209, {63, 0, 34}, {63, 0, 34});

    PaletteTable end;
    end.Set(1, {0, 2, 2});  // so that the menu's 211 is black and 212 is (2, 2, 2)
    end.Ramp(2, 47, {2, 2, 2}, {46, 43, 38});
    end.Ramp(48, 71, {3, 0, 1}, {30, 6, 4});
    end.Ramp(72, 95, {31, 7, 4}, {58, 30, 8});
    end.Ramp(96, 111, {20, 0, 0}, {63, 12, 0});
    end.Ramp(112, 127, {63, 14, 0}, {63, 44, 4});
    end.Ramp(128, 143, {63, 46, 6}, {63, 62, 48});
    end.Ramp(144, 175, {1, 1, 0}, {26, 22, 10});
    end.Ramp(176, 207, {4, 3, 3}, {44, 40, 34});
    end.Ramp(208, 239, {12, 0, 0}, {63, 20, 8});
    end.Ramp(240, 255, {20, 16, 2}, {55, 57, 20});

    Table<kMenuPaletteTableSize + kPaletteSize> t;
    for (int i = 0; i < kMenuPaletteTableSize; ++i) t.bytes[i] = menu.bytes[i];
    for (int i = 0; i < kPaletteSize; ++i) t.bytes[kMenuPaletteTableSize + i] = end.bytes[i];
    return t;
}

// The intro: 0-15 the text colours, 16-31 grey 59 to 0; the opening picture's own ramps:
// 32-95 a blue steel, 96-159 gold, 160-223 a blue-white glow, 232-254 deep red; 224-231
// black, 255 white.
constexpr PaletteTable BuildIntro() {
    PaletteTable t;
    for (int i = 0; i < 16; ++i) t.Set(i, kTextColours[i]);
    t.Ramp(16, 31, {59, 59, 59}, {0, 0, 0});
    t.Ramp(32, 95, {1, 2, 4}, {52, 56, 62});
    t.Ramp(96, 159, {6, 3, 0}, {63, 58, 36});
    t.Ramp(160, 223, {0, 1, 6}, {40, 52, 63});
    t.Ramp(232, 254, {6, 0, 0}, {63, 16, 8});
    t.Ramp(224, 231, {0, 0, 0}, {0, 0, 0});
    t.Set(255, {63, 63, 63});
    return t;
}

// The story pictures and their sprites. Fixed: 1-3 reds for the caption, 224-231 black,
// 255 white. At the flash only 0-5 keep their colours, so 4 and 5 are dark outline greys.
// The sprites' colours: 18h metal (hubs, the pole), 1Ch the exhaust pipe, 1Eh tyres,
// 36h the tractor's red body, 86h/87h blue trousers, 8Dh the cab roof, CAh skin, D1h
// hair, D4h/D6h a yellow shirt and its shade. Keep those eleven entries out of the
// backgrounds. Ramps for the pictures: 86-109 and 6-23 the day sky (zenith to horizon, one
// ramp over both), 25-27 sun yellows, 29 mid grey, 31-53 grass (dark to bright), 55-85
// concrete for the cooling towers (dark to light), 110-133 soil brown, 136-140 glass blue,
// 142-173 steam and cloud (grey to white), 174-201 the control room's steel in the red
// light of the alarm beacon, 203-208 water blue,
// 210/211/213 skin shades, 215-223 warning red, 232-254 forest green.
constexpr PaletteTable BuildAnimation() {
    PaletteTable t;
    t.Set(1, {63, 0, 0});
    t.Set(2, {38, 0, 0});
    t.Set(3, {25, 0, 0});
    t.Set(4, {8, 8, 10});
    t.Set(5, {20, 20, 24});
    // The day sky runs over 42 entries, 86-109 from the zenith down and then 6-23 to the
    // horizon, a DAC level a step.
    t.Ramp(86, 109, {8, 16, 40}, {27, 35, 51});
    t.Ramp(6, 23, {28, 36, 52}, {42, 50, 60});
    t.Set(24, {42, 42, 44});
    t.Set(25, {63, 62, 44});
    t.Set(26, {63, 54, 22});
    t.Set(27, {60, 40, 10});
    t.Set(28, {16, 16, 18});
    t.Set(29, {30, 30, 32});
    t.Set(30, {7, 6, 6});
    t.Ramp(31, 53, {2, 8, 1}, {30, 48, 10});
    t.Set(54, {52, 10, 6});
    t.Ramp(55, 85, {6, 6, 7}, {54, 54, 52});
    t.Ramp(110, 133, {6, 3, 1}, {42, 30, 16});
    t.Set(134, {12, 18, 42});
    t.Set(135, {7, 11, 30});
    t.Ramp(136, 140, {8, 14, 22}, {36, 48, 58});
    t.Set(141, {48, 46, 36});
    t.Ramp(142, 173, {20, 22, 26}, {60, 61, 63});
    // The control room's steel in the red light of the alarm beacon.
    t.Ramp(174, 193, {3, 1, 1}, {42, 20, 18});
    t.Ramp(193, 201, {42, 20, 18}, {62, 42, 36});
    t.Set(202, {56, 42, 32});
    t.Ramp(203, 208, {4, 10, 24}, {24, 40, 58});
    t.Set(209, {34, 20, 8});
    t.Set(210, {46, 32, 24});
    t.Set(211, {36, 24, 18});
    t.Set(212, {58, 50, 12});
    t.Set(213, {62, 50, 42});
    t.Set(214, {44, 34, 6});
    t.Ramp(215, 223, {16, 0, 0}, {63, 12, 4});
    t.Ramp(224, 231, {0, 0, 0}, {0, 0, 0});
    t.Ramp(232, 254, {1, 5, 2}, {16, 32, 12});
    t.Set(255, {63, 63, 63});
    return t;
}

// The credits load 172 bytes from entry 0: entries 0-56 and the red of 57, which the DAC
// never takes, so 57 keeps its colour. 0-15 the text colours with 4 a bright red, 16-31 a
// grey ramp for the buildings and the steam that warms as it brightens, 32-43 a red ramp for
// warning lights, 44-56 the lower night sky (dark to light), which goes on from the menu's 92-119
// above it.
constexpr Table<kCreditsPaletteSize> BuildCredits() {
    PaletteTable t;
    for (int i = 0; i < 16; ++i) t.Set(i, kTextColours[i]);
    t.Set(4, {63, 0, 0});
    // The grey warms as it brightens: the steam and the towers are lit from below by the
    // station's sodium lamps.
    t.Ramp(16, 24, {2, 2, 3}, {24, 23, 24});
    t.Ramp(24, 31, {24, 23, 24}, {48, 40, 30});
    t.Ramp(32, 43, {8, 0, 0}, {63, 10, 4});
    t.Ramp(44, 56, {8, 10, 22}, {12, 14, 30});
    Table<kCreditsPaletteSize> c;
    for (int i = 0; i < kCreditsPaletteSize; ++i) c.bytes[i] = t.bytes[i];
    return c;
}

constexpr PaletteTable kBoard = BuildBoard();
constexpr auto kMenuAndGameOver = BuildMenuAndGameOver();
constexpr PaletteTable kIntro = BuildIntro();
constexpr PaletteTable kAnimation = BuildAnimation();
constexpr auto kCredits = BuildCredits();

}  // namespace

const uint8_t (&BoardPalette)[kPaletteSize] = kBoard.bytes;
const uint8_t* const MenuPalette = kMenuAndGameOver.bytes;
const uint8_t* const GameOverPalette = kMenuAndGameOver.bytes + kMenuPaletteTableSize;
const uint8_t (&IntroPalette)[kPaletteSize] = kIntro.bytes;
const uint8_t (&AnimationPalette)[kPaletteSize] = kAnimation.bytes;
const uint8_t (&CreditsPalette)[kCreditsPaletteSize] = kCredits.bytes;
uint8_t WorkPalette[kPaletteSize];
