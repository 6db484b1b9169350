// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Picture files: the run-length decoder on hand-made and hostile input, and the refilling
// of the standing buffers from the bound files, with its I/O error reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "graphics/pictures.h"
#include "platform/pc.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kGuard = 256;

// True when the guard bytes after a 64000-byte target still hold their 0xA5.
bool GuardIntact(const Bytes& withGuard) {
    for (int i = kFrameSize; i < kFrameSize + kGuard; ++i)
        if (withGuard[i] != 0xA5) return false;
    return true;
}

// Decodes `coded` (padded with `fill` to the full 64000-byte source) into a target first
// filled with 0xEE, and checks that nothing was written past it.
Bytes Decode(Bytes coded, uint8_t fill = 0) {
    coded.resize(kFrameSize, fill);
    Bytes target(kFrameSize + kGuard, 0xA5);
    std::fill(target.begin(), target.begin() + kFrameSize, 0xEE);
    DecodePicture(coded.data(), target.data());
    EXPECT_TRUE(GuardIntact(target));
    target.resize(kFrameSize);
    return target;
}

// One row of 320 pixels of `value`: five runs of 63 and one of 5.
void AddPlainRow(Bytes& coded, uint8_t value) {
    for (int i = 0; i < 5; ++i) coded.insert(coded.end(), {0xFF, value});
    coded.insert(coded.end(), {0xC5, value});
}

TEST(DecodePicture, SingleBytesRunsAndEmptyRuns) {
    struct Case {
        Bytes coded;
        Bytes start;  // the first pixels of the picture
    } cases[] = {
        {{0xC0, 0x05, 0x07}, {7}},                       // an empty run: no pixel, two bytes
        {{0xC3, 0x07, 0x01}, {7, 7, 7, 1}},              // three of 7
        {{0x05, 0x06}, {5, 6}},                          // single pixels
        {{0xC1, 0xC0, 0xC2, 0xFF}, {0xC0, 0xFF, 0xFF}},  // values from C0h on as runs
        {{0xBF}, {0xBF}},
    };
    for (const Case& c : cases) {
        Bytes target = Decode(c.coded);
        for (std::size_t i = 0; i < c.start.size(); ++i)
            EXPECT_EQ(target[i], c.start[i]) << "pixel " << i << " of case " << int(c.coded[0]);
    }
}

TEST(DecodePicture, WholeRowsDecodeToExactlyTheFrameAndTrailingBytesAreIgnored) {
    Bytes coded;
    for (int row = 0; row < kScreenHeight; ++row) AddPlainRow(coded, uint8_t(row % 150));
    Bytes plain = Decode(coded, 0x00);
    Bytes busy = Decode(coded, 0x2A);  // bytes after the 200th row are never used
    EXPECT_EQ(plain, busy);
    for (int row = 0; row < kScreenHeight; ++row)
        for (int x : {0, 62, 63, 319}) ASSERT_EQ(plain[row * 320 + x], row % 150);
}

TEST(DecodePicture, ARunPastTheRowEndPushesTheRestAlong) {
    // Row 0: 315 pixels of 1, then a run of 8 of 2: three pixels spill into row 1's place,
    // and row 1 still decodes 320 pixels of its own (3).
    Bytes coded = {0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xC8, 2};
    AddPlainRow(coded, 3);
    Bytes target = Decode(coded, 0x04);
    EXPECT_EQ(target[314], 1);
    for (int i = 315; i < 323; ++i) EXPECT_EQ(target[i], 2) << i;
    EXPECT_EQ(target[323], 3);
    EXPECT_EQ(target[642], 3);  // row 1's last pixel, three places late
    EXPECT_EQ(target[643], 4);  // row 2 starts there: padding bytes are single pixels
}

TEST(DecodePicture, OutputPastTheFrameIsDropped) {
    // Every row six runs of 63: 378 pixels a row, far more than the frame holds. Run under
    // the address sanitizer, this also shows nothing is written past the target.
    Bytes coded;
    for (int row = 0; row < kScreenHeight; ++row)
        for (int i = 0; i < 6; ++i) coded.insert(coded.end(), {0xFF, 9});
    Bytes target = Decode(coded);
    EXPECT_EQ(target[0], 9);
    EXPECT_EQ(target[kFrameSize - 1], 9);
}

TEST(DecodePicture, ASourceWithoutEnoughPixelsIsNeverReadPastItsEnd) {
    // Empty runs only: the rows never fill, and the decoder stops at the source's end.
    Bytes target = Decode({}, 0xC0);
    EXPECT_EQ(target[0], 0xEE);
    // A run code as the very last byte has no value byte to read.
    Bytes coded(kFrameSize, 0xC0);
    coded.back() = 0xC5;
    Bytes out(kFrameSize, 0xEE);
    DecodePicture(coded.data(), out.data());
    EXPECT_EQ(out[0], 0xEE);
}

TEST(DecodePicture, RandomGarbageNeverCrashes) {
    std::mt19937 random(1234);
    Bytes source(kFrameSize), target(kFrameSize + kGuard, 0xA5);
    for (int round = 0; round < 200; ++round) {
        // Mostly run codes in some rounds, mostly single bytes in others.
        int runShare = round % 4 * 30;
        for (auto& b : source)
            b = int(random() % 100) < runShare ? uint8_t(0xC0 | (random() & 0x3F))
                                               : uint8_t(random());
        DecodePicture(source.data(), target.data());
        ASSERT_TRUE(GuardIntact(target)) << "round " << round;
    }
}

// A fresh folder holding the three standing picture files, the current directory while the
// test runs.
class PictureFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kvra_pictures_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        board.resize(kBoardPictureSize);
        for (std::size_t i = 0; i < board.size(); ++i) board[i] = uint8_t(i * 13 + i / 320);
        Write("PICT.1", board);
        Write("Pict.2", Coded(9, kMenuPictureSize));
        Write("pict.6", Coded(11, kEndPictureSize));
        ASSERT_TRUE(AllocatePictureBuffers());
        BindPictureFiles();
    }
    void TearDown() override {
        ClosePictureFiles();
        FreePictureBuffers();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
    static Bytes Coded(uint8_t value, uint32_t size) {
        Bytes coded;
        for (int row = 0; row < kScreenHeight; ++row) AddPlainRow(coded, value);
        coded.resize(size, 0x55);
        return coded;
    }
    static void Write(const std::string& name, const Bytes& bytes) {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    static bool All(const uint8_t* buffer, uint8_t value) {
        for (int i = 0; i < kFrameSize; ++i)
            if (buffer[i] != value) return false;
        return true;
    }

    std::filesystem::path folder, previous;
    Bytes board;
};

TEST_F(PictureFiles, ReloadFillsTheThreeBuffersAndRereadsFromTheFirstByte) {
    for (int call = 0; call < 2; ++call) {
        ReloadPictures();
        EXPECT_TRUE(All(MenuBuffer, 9)) << "call " << call;
        EXPECT_TRUE(All(EndBuffer, 11)) << "call " << call;
        EXPECT_EQ(Bytes(BoardBuffer, BoardBuffer + kFrameSize), board) << "call " << call;
        // Borrowed as scratch space in between, as the intro and the story screen do.
        std::fill(MenuBuffer, MenuBuffer + kFrameSize, 1);
        std::fill(BoardBuffer, BoardBuffer + kFrameSize, 2);
        std::fill(EndBuffer, EndBuffer + kFrameSize, 3);
    }
}

TEST_F(PictureFiles, ReadPictureFileReadsExactlyTheSizeAndClosesTheFile) {
    std::fill(EndBuffer, EndBuffer + kFrameSize, 0x77);
    for (int call = 0; call < 2; ++call) {
        ReadPictureFile("PICT.6", EndBuffer, kEndPictureSize);
        EXPECT_EQ(EndBuffer[0], 0xFF);
        EXPECT_EQ(EndBuffer[kEndPictureSize - 1], 0x55);
        EXPECT_EQ(EndBuffer[kEndPictureSize], 0x77);
    }
}

TEST_F(PictureFiles, FailuresEndWithTheIOErrorReport) {
    // The report goes to standard output; its exit code is the DOS error number.
    struct Case {
        const char* what;
        void (*damage)();
        void (*run)();
        int code;
    } cases[] = {
        {"missing end picture", [] { std::filesystem::remove("pict.6"); }, [] { ReloadPictures(); },
         2},
        {"short menu picture", [] { Write("Pict.2", Bytes(100, 0)); }, [] { ReloadPictures(); },
         100},
        {"short board picture", [] { Write("PICT.1", Bytes(63999, 0)); }, [] { ReloadPictures(); },
         100},
        {"missing story picture", [] {},
         [] { ReadPictureFile("pict.7", EndBuffer, kStoryPictureSize); }, 2},
        {"short intro picture", [] { Write("PICT.5", Bytes(7746, 0)); },
         [] { ReadPictureFile("Pict.5", BoardBuffer, kIntroPictureSize); }, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                c.damage();
                c.run();
                std::exit(0);
            },
            ::testing::ExitedWithCode(c.code), "")
            << c.what;
    }
}

}  // namespace
