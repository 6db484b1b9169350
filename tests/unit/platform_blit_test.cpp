// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The window's CPU-drawn picture: the same picture as a straightforward per-pixel scaler
// (nearest-neighbour to the largest whole multiple, then bilinear in 1/256 steps) on every
// size, the changed rows found exactly, and only the output rows that depend on them drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/hosts/sdl/blit.h"

namespace {

// No drawn pixel can hold this value: its top byte is 0xDE, while Colours() sets the top byte to
// 0xFF and blending 255 with 255 gives 255 again.
constexpr uint32_t kUntouched = 0xDEADBEEF;

// A surface larger than the area, so that writes outside it show.
struct Surface {
    int w, h;
    std::vector<uint32_t> pixels;
    Surface(int width, int height)
        : w(width), h(height), pixels(std::size_t(width * height), kUntouched) {}
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(pixels.data()); }
    int Pitch() const { return w * 4; }
    uint32_t At(int x, int y) const { return pixels[std::size_t(y * w + x)]; }
};

// A frame is 320 x 200 = 64000 colour numbers, one byte a pixel, row after row.
std::vector<uint8_t> RandomFrame(std::mt19937& random) {
    std::vector<uint8_t> frame(64000);
    for (uint8_t& p : frame) p = uint8_t(random());
    return frame;
}

std::vector<uint8_t> RandomDac(std::mt19937& random) {
    std::vector<uint8_t> dac(768);
    for (uint8_t& c : dac) c = uint8_t(random() % 64);
    return dac;
}

// Widens 6-bit levels to 8 bits by a shift, so 63 becomes 252 and not 255: levels (63, 0, 1) give
// 0xFFFC0004.
std::vector<uint32_t> Colours(const std::vector<uint8_t>& dac) {
    std::vector<uint32_t> colours(256);
    for (int i = 0; i < 256; ++i) {
        auto level = [&](int c) { return uint32_t(dac[std::size_t(3 * i + c)] << 2); };
        colours[std::size_t(i)] = 0xFF000000u | level(0) << 16 | level(1) << 8 | level(2);
    }
    return colours;
}

// Where output position `o` of `size` samples the frame of `frameSize`: the two frame
// positions and the weight of the second in 1/256.
struct Tap {
    int p0, p1;
    int weight;
};
// Maps the centre of the output position onto the magnified axis and blends its two neighbours
// there. With 720 rows at scale 3 the axis has 600 positions: output row 3 lands at 3.5 * 600 /
// 720 - 0.5 = 2.417, between magnified rows 2 and 3, so it takes frame rows 0 and 1 with a weight
// of 107.
Tap AxisTap(int o, int size, int frameSize, int scale) {
    const double magnified = frameSize * scale;
    // The clamp keeps the outermost output positions on the edge pixel: row 0 of 720 would land at
    // -0.083 and is put at 0.
    const double f = std::clamp((o + 0.5) * magnified / size - 0.5, 0.0, magnified - 1);
    const int i0 = int(std::floor(f));
    const int i1 = std::min(i0 + 1, int(magnified) - 1);
    return {i0 / scale, i1 / scale, int(std::lround((f - i0) * 256))};
}

// One multiple serves both axes, so the tighter one decides: 959 x 719 gives min(2, 3) = 2. An
// area smaller than the frame still gets 1, which keeps the divisions in AxisTap() valid.
int Scale(int w, int h) {
    return std::max(1, std::min(w / 320, h / 200));
}

// The reference: each output pixel on its own, across first, then down.
uint32_t ReferencePixel(const std::vector<uint8_t>& frame, const std::vector<uint32_t>& colours,
                        int ox, int oy, int w, int h) {
    const Tap tx = AxisTap(ox, w, 320, Scale(w, h));
    const Tap ty = AxisTap(oy, h, 200, Scale(w, h));
    // The blend across is cut to 8 bits before the blend down uses it. Blending down first, or
    // keeping the extra bits, could round to another level, and the tests ask for identical
    // pixels.
    auto channel = [&](int row, int shift) {
        auto c = [&](int x) {
            return int(colours[frame[std::size_t(row * 320 + x)]] >> shift & 0xFF);
        };
        return (c(tx.p0) * (256 - tx.weight) + c(tx.p1) * tx.weight) >> 8;
    };
    uint32_t pixel = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int v =
            (channel(ty.p0, shift) * (256 - ty.weight) + channel(ty.p1, shift) * ty.weight) >> 8;
        pixel |= uint32_t(v) << shift;
    }
    return pixel;
}

// Every pixel of the area within one level per channel of the reference; nothing outside
// the area touched. Returns the number of pixels that differ at all.
int CompareWithReference(const Surface& s, int ax, int ay, int aw, int ah,
                         const std::vector<uint8_t>& frame, const std::vector<uint32_t>& colours) {
    // The counter of reports is shared by both kinds of failure and stops the messages after five,
    // while the count of differing pixels runs on. Pixels outside the area are reported but not
    // counted.
    int differing = 0, reported = 0;
    for (int y = 0; y < s.h; ++y) {
        for (int x = 0; x < s.w; ++x) {
            const uint32_t got = s.At(x, y);
            if (x < ax || x >= ax + aw || y < ay || y >= ay + ah) {
                if (got != kUntouched && reported++ < 5)
                    ADD_FAILURE() << "outside " << x << "," << y;
                continue;
            }
            const uint32_t want = ReferencePixel(frame, colours, x - ax, y - ay, aw, ah);
            if (got == want) continue;
            ++differing;
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = int(got >> shift & 0xFF) - int(want >> shift & 0xFF);
                if (std::abs(d) > 1 && reported++ < 5) {
                    ADD_FAILURE() << aw << "x" << ah << " at " << x - ax << "," << y - ay
                                  << std::hex << ": " << got << " against " << want;
                }
            }
        }
    }
    return differing;
}

pc::FrameChanges Everything() {
    pc::FrameChanges all;
    std::fill(std::begin(all.rows), std::end(all.rows), true);
    all.count = 200;
    all.firstColumn = 0;
    all.lastColumn = 319;
    return all;
}

}  // namespace

// The tighter side of the window decides: 1280 x 1024 takes its full width, 1280 * 3 / 4 = 960
// rows, and (1024 - 960) / 2 = 32 rows above. In 1920 x 1080 the height decides and 240 columns
// stay free on the left. A 1 x 1 window rounds down to a height of 0.
TEST(Blit, TheAreaIsFourByThreeAndCentred) {
    struct Case {
        int w, h, x, y, aw, ah;
    } cases[] = {{960, 720, 0, 0, 960, 720},       {1280, 1024, 0, 32, 1280, 960},
                 {1920, 1080, 240, 0, 1440, 1080}, {320, 240, 0, 0, 320, 240},
                 {3840, 2160, 480, 0, 2880, 2160}, {1, 1, 0, 0, 1, 0}};
    for (const Case& c : cases) {
        int x, y, aw, ah;
        pc::FitArea(c.w, c.h, x, y, aw, ah);
        EXPECT_EQ(x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(y, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(aw, c.aw) << c.w << "x" << c.h;
        EXPECT_EQ(ah, c.ah) << c.w << "x" << c.h;
    }
}

TEST(Blit, EverySizeDrawsTheReferencePicture) {
    // 1x, small odd sizes, whole multiples and sizes between them, up to a 4K screen's area.
    const int sizes[][2] = {{320, 200}, {320, 240}, {333, 250},  {401, 301},   {640, 480},
                            {959, 719}, {960, 720}, {1001, 751}, {1440, 1080}, {2880, 2160}};
    std::mt19937 random(11);
    const auto frame = RandomFrame(random);
    const auto dac = RandomDac(random);
    const auto colours = Colours(dac);
    for (const auto& size : sizes) {
        const int aw = size[0], ah = size[1];
        // With the area placed at (3, 2) this leaves margins of 3 and 4 columns and of 2 and 3
        // rows, where a stray write is noticed.
        Surface s(aw + 7, ah + 5);
        pc::Blitter blitter;
        ASSERT_TRUE(blitter.Resize(3, 2, aw, ah));
        EXPECT_FALSE(blitter.Resize(3, 2, aw, ah));
        pc::FrameChanges changes;
        blitter.FindChanges(frame.data(), dac.data(), changes);
        EXPECT_EQ(changes.count, 200) << "a new size";
        blitter.Draw(frame.data(), colours.data(), changes, s.Bytes(), s.Pitch());
        // The drawn bounds and the spans count from the area's own corner, not the surface's: left
        // is 0 here although the area starts at column 3. Their ends are exclusive.
        EXPECT_EQ(blitter.DrawnLeft(), 0);
        EXPECT_EQ(blitter.DrawnRight(), aw);
        ASSERT_EQ(blitter.Spans().size(), 1u);
        EXPECT_EQ(blitter.Spans()[0].begin, 0);
        EXPECT_EQ(blitter.Spans()[0].end, ah);
        EXPECT_EQ(CompareWithReference(s, 3, 2, aw, ah, frame, colours), 0) << aw << "x" << ah;
    }
}

TEST(Blit, ColumnsAreRepeatedSharplyAndMostRowsAreAFrameRow) {
    // 960 x 720: three times across exactly, 600 magnified rows smoothed to 720.
    std::mt19937 random(3);
    const auto frame = RandomFrame(random);
    const auto colours = Colours(RandomDac(random));
    Surface s(960, 720);
    pc::Blitter blitter;
    blitter.Resize(0, 0, 960, 720);
    blitter.Draw(frame.data(), colours.data(), Everything(), s.Bytes(), s.Pitch());
    int sharpRows = 0;
    for (int oy = 0; oy < 720; ++oy) {
        for (int ox = 0; ox < 960; ++ox) {
            EXPECT_EQ(s.At(ox, oy), s.At(ox - ox % 3, oy)) << ox << "," << oy;
        }
        // A row that is one frame row itself, not a blend of two.
        for (int row = std::max(0, oy * 200 / 720 - 1); row <= std::min(199, oy * 200 / 720 + 1);
             ++row) {
            bool same = true;
            for (int ox = 0; ox < 960 && same; ++ox) {
                same = s.At(ox, oy) == colours[frame[std::size_t(row * 320 + ox / 3)]];
            }
            if (same) {
                // Every 18 output rows cover 5 frame rows and 6 of them blend, which leaves about
                // 720 * 12 / 18 = 480 sharp rows; the bound of 470 is a little lower.
                ++sharpRows;
                break;
            }
        }
    }
    // Only the output rows that fall across the edge of two frame rows' magnified bands (a
    // third: 600 rows smoothed to 720) blend them.
    EXPECT_GE(sharpRows, 470) << "two thirds of the rows should be a frame row itself";
}

TEST(Blit, ChangesAreExactlyWhatDiffersAndOnlyTheOutputTheyReachIsDrawn) {
    std::mt19937 random(7);
    auto frame = RandomFrame(random);
    auto dac = RandomDac(random);
    // Colours 250..255 only at (17, 150) and (300, 151), so that a change of colour 253 or
    // 250 concerns just that pixel.
    for (uint8_t& p : frame) p = uint8_t(p % 250);
    frame[150 * 320 + 17] = 253;
    frame[151 * 320 + 300] = 250;
    const int ax = 40, ay = 30, aw = 1001, ah = 751;
    Surface s(aw + 80, ah + 60);
    pc::Blitter blitter;
    blitter.Resize(ax, ay, aw, ah);
    pc::FrameChanges changes;
    blitter.FindChanges(frame.data(), dac.data(), changes);
    ASSERT_EQ(changes.count, 200);
    blitter.Draw(frame.data(), Colours(dac).data(), changes, s.Bytes(), s.Pitch());
    // FindChanges() compares with what it was given the time before, so an identical frame gives
    // no rows. The cases below build on this: each is measured against the state the previous one
    // left.
    blitter.FindChanges(frame.data(), dac.data(), changes);
    EXPECT_EQ(changes.count, 0) << "nothing changed";

    struct Pixel {
        int x, y;
    };
    struct Change {
        const char* what;
        std::vector<Pixel> pixels;  // changed
        int colour;                 // this DAC entry changed too (-1 none)
        std::set<int> rows;         // expected
        // Both ends are inclusive and cover the changed pixels of all the rows together. The pair
        // 320, -1 is an empty range, so no output column counts as reached.
        int firstColumn, lastColumn;
    } cases[] = {
        {"one pixel of row 0", {{0, 0}}, -1, {0}, 0, 0},
        {"pixels of rows 20, 21 and 199",
         {{100, 20}, {319, 21}, {90, 199}},
         -1,
         {20, 21, 199},
         90,
         319},
        {"a colour only one pixel uses", {}, 253, {150}, 17, 17},
        {"a colour, and pixels elsewhere", {{160, 5}, {200, 5}}, 250, {5, 151}, 160, 300},
        {"an unused colour", {}, 251, {}, 320, -1},
    };
    for (const Change& c : cases) {
        std::vector<uint8_t> before = frame;
        for (const Pixel& p : c.pixels) {
            uint8_t& v = frame[std::size_t(p.y * 320 + p.x)];
            // Adding 1 to 200 modulo 250 cannot give the old value back, and it keeps the pixel
            // below 250, clear of the colours whose DAC entries are changed: 249 plus 1 becomes 0.
            v = uint8_t((v + 1 + random() % 200) % 250);
        }
        // Flips three bits of the green level, so it surely differs and still fits in 0..63: 10
        // becomes 31.
        if (c.colour >= 0) dac[std::size_t(3 * c.colour + 1)] ^= 0x15;
        const auto colours = Colours(dac);
        blitter.FindChanges(frame.data(), dac.data(), changes);
        std::set<int> rows;
        for (int y = 0; y < 200; ++y) {
            if (changes.rows[y]) rows.insert(y);
        }
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(changes.count, int(c.rows.size())) << c.what;
        if (!c.rows.empty()) {
            EXPECT_EQ(changes.firstColumn, c.firstColumn) << c.what;
            EXPECT_EQ(changes.lastColumn, c.lastColumn) << c.what;
        }

        // The output a change reaches, by the reference's taps.
        auto reaches = [](const Tap& t, auto changed) {
            // A tap without weight does not count; rounding can also make the weight a full 256,
            // which leaves nothing of p0. For 751 rows, output row 3 takes 76/256 of frame row 1
            // and the rest of row 0, so a change in frame row 0 reaches output rows 0 to 3.
            return (changed(t.p0) && t.weight < 256) || (changed(t.p1) && t.weight > 0);
        };
        std::set<int> reachedRows, reachedColumns;
        for (int oy = 0; oy < ah; ++oy) {
            if (reaches(AxisTap(oy, ah, 200, Scale(aw, ah)),
                        [&](int y) { return c.rows.count(y) > 0; })) {
                reachedRows.insert(oy);
            }
        }
        // One column range serves every changed row, so columns between the first and last change
        // count as reached even where nothing changed in them.
        for (int ox = 0; ox < aw; ++ox) {
            if (reaches(AxisTap(ox, aw, 320, Scale(aw, ah)),
                        [&](int x) { return x >= c.firstColumn && x <= c.lastColumn; })) {
                reachedColumns.insert(ox);
            }
        }
        // Drawn over a blank surface: exactly the reached rectangle is written, and it holds
        // the reference picture of the new frame.
        std::fill(s.pixels.begin(), s.pixels.end(), kUntouched);
        blitter.Draw(frame.data(), colours.data(), changes, s.Bytes(), s.Pitch());
        std::set<int> written;
        for (const pc::RowSpan& span : blitter.Spans()) {
            for (int oy = span.begin; oy < span.end; ++oy) written.insert(oy);
        }
        EXPECT_EQ(written, reachedRows) << c.what;
        // With nothing reached, both sets are empty and taking their first element below would be
        // invalid.
        if (reachedRows.empty()) continue;
        EXPECT_EQ(blitter.DrawnLeft(), *reachedColumns.begin()) << c.what;
        EXPECT_EQ(blitter.DrawnRight(), *reachedColumns.rbegin() + 1) << c.what;
        int wrong = 0;
        for (int y = 0; y < s.h; ++y) {
            for (int x = 0; x < s.w; ++x) {
                const bool inside = reachedRows.count(y - ay) && reachedColumns.count(x - ax);
                const uint32_t want =
                    inside ? ReferencePixel(frame, colours, x - ax, y - ay, aw, ah) : kUntouched;
                if (s.At(x, y) != want && wrong++ < 5) {
                    ADD_FAILURE() << c.what << " at " << x << "," << y << (inside ? " inside" : "");
                }
            }
        }
    }
}

TEST(Blit, ANewSizeOrALostSurfaceDrawsEverythingAgain) {
    std::mt19937 random(5);
    const auto frame = RandomFrame(random);
    const auto dac = RandomDac(random);
    pc::Blitter blitter;
    pc::FrameChanges changes;
    // Each call both compares and remembers the frame, without a Draw() between, which is why the
    // second call finds nothing.
    auto count = [&] {
        blitter.FindChanges(frame.data(), dac.data(), changes);
        return changes.count;
    };
    blitter.Resize(0, 0, 640, 480);
    EXPECT_EQ(count(), 200);
    EXPECT_EQ(count(), 0);
    // Forgetting the remembered frame makes the same data count as changed over its full width.
    blitter.Invalidate();
    EXPECT_EQ(count(), 200);
    EXPECT_EQ(changes.firstColumn, 0);
    EXPECT_EQ(changes.lastColumn, 319);
    blitter.Resize(0, 0, 641, 480);
    EXPECT_EQ(count(), 200);
}
