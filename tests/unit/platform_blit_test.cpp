// The window's CPU-drawn picture: sharp whole-pixel magnification, smooth rows between,
// and only the rows that changed drawn.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/blit.h"

namespace {

struct Surface {
    int w, h;
    std::vector<uint32_t> pixels;
    Surface(int width, int height)
        : w(width), h(height), pixels(std::size_t(width * height), 0xDEADBEEF) {}
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(pixels.data()); }
    uint32_t At(int x, int y) const { return pixels[std::size_t(y * w + x)]; }
};

// Frame pixel (x, y) holds index (x + y) % 256; colour i is a grey of level i.
std::vector<uint8_t> Frame() {
    std::vector<uint8_t> frame(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) frame[std::size_t(y * 320 + x)] = uint8_t((x + 5 * y) % 256);
    return frame;
}

std::vector<uint32_t> Greys() {
    std::vector<uint32_t> colours(256);
    for (uint32_t i = 0; i < 256; ++i) colours[i] = 0xFF000000u | i << 16 | i << 8 | i;
    return colours;
}

}  // namespace

TEST(Blit, TheAreaIsFourByThreeAndCentred) {
    struct Case {
        int w, h, x, y, aw, ah;
    } cases[] = {{960, 720, 0, 0, 960, 720},
                 {1280, 1024, 0, 32, 1280, 960},
                 {1920, 1080, 240, 0, 1440, 1080},
                 {320, 240, 0, 0, 320, 240}};
    for (const Case& c : cases) {
        int x, y, aw, ah;
        pc::FitArea(c.w, c.h, x, y, aw, ah);
        EXPECT_EQ(x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(aw, c.aw);
        EXPECT_EQ(ah, c.ah);
    }
}

TEST(Blit, ColumnsAreRepeatedSharplyAndRowsBlendOnlyBetweenNeighbours) {
    // 960 x 720: three times across exactly, 600 magnified rows smoothed to 720.
    Surface s(960, 720);
    pc::Blitter blitter;
    ASSERT_TRUE(blitter.Resize(0, 0, 960, 720));
    EXPECT_FALSE(blitter.Resize(0, 0, 960, 720));
    const auto frame = Frame();
    const auto colours = Greys();
    bool all[200];
    std::fill(std::begin(all), std::end(all), true);
    auto spans = blitter.Draw(frame.data(), colours.data(), all, s.Bytes(), 960 * 4);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0], std::make_pair(0, 720));
    int sharpRows = 0;
    for (int oy = 0; oy < 720; ++oy) {
        // Every output row is a blend of frame rows oy*200/720 and the one below at most.
        const int row = std::min(199, oy * 200 / 720);
        for (int ox = 0; ox < 960; ox += 37) {
            const uint32_t level = s.At(ox, oy) & 0xFF;
            const uint32_t a = frame[std::size_t(row * 320 + ox / 3)];
            const uint32_t b = frame[std::size_t(std::min(199, row + 1) * 320 + ox / 3)];
            const uint32_t prev = frame[std::size_t(std::max(0, row - 1) * 320 + ox / 3)];
            const uint32_t lo = std::min({a, b, prev}), hi = std::max({a, b, prev});
            EXPECT_GE(level, lo) << ox << "," << oy;
            EXPECT_LE(level, hi) << ox << "," << oy;
            // Three output columns of one frame pixel are identical: no smoothing across.
            EXPECT_EQ(s.At(ox - ox % 3, oy), s.At(ox - ox % 3 + 2, oy));
        }
        if ((s.At(0, oy) & 0xFF) == frame[std::size_t(row * 320)]) ++sharpRows;
    }
    EXPECT_GT(sharpRows, 500) << "most rows should be a frame row itself";
}

TEST(Blit, OnlyRowsThatDependOnChangedFrameRowsAreDrawn) {
    Surface s(1280, 1024);
    pc::Blitter blitter;
    blitter.Resize(0, 32, 1280, 960);
    const auto frame = Frame();
    const auto colours = Greys();
    bool changed[200] = {};
    changed[100] = true;
    auto spans = blitter.Draw(frame.data(), colours.data(), changed, s.Bytes(), 1280 * 4);
    ASSERT_EQ(spans.size(), 1u);
    const auto [begin, end] = spans[0];
    // Frame row 100 covers output rows 480..484 of the 960 (4.8 a row), plus blends.
    EXPECT_GE(begin, 478);
    EXPECT_LE(end, 487);
    for (int y = 0; y < 1024; ++y) {
        const bool drawn = y >= 32 + begin && y < 32 + end;
        EXPECT_EQ(s.At(640, y) == 0xDEADBEEF, !drawn) << "row " << y;
    }
}
