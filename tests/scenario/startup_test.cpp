// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The game's start-up checks and its orderly end, on the real binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/kvratest.h"

using kvratest::GameDir;

namespace {

// The tests compare console output byte for byte, so these strings carry the CR LF line ends and
// spell letters outside ASCII as UTF-8 bytes (C3 A4 is ä). A hex escape swallows every hex digit
// that follows it, so text beginning with a to f or a digit right after one would need a split
// literal.
const std::string kTitle = "Kalvo Valley Reactor Alert\r\n";
const std::string kStartCredit = "Vapor Lynx & Kvarton esitt\xC3\xA4\xC3\xA4\r\n";
const std::string kQuitCredit = "Kiitos pelaamisesta! - Vapor Lynx & Kvarton\r\n";
// Built from the two strings above while the program starts, so it must stay below them.
const std::string kStart = kTitle + kStartCredit;
// Item 6 of the menu: down twice to row three, right to its second item.
const std::string kQuit = kvratest::kMenuReady + kvratest::kQuit;

// The whole output of a run that stops at a file check, not a fragment: comparing for equality
// also proves that nothing follows the message.
std::string Missing(const std::string& name) {
    return kStart + "\r\nTIEDOSTO \"" + name + "\" ON KATEISSA!\r\n";
}
std::string Damaged(const std::string& name) {
    return kStart + "\r\nTIEDOSTO \"" + name + "\" ON VAHINGOITTUNUT!\r\n";
}

// Using a card makes the start check the SND and SONG files too. Each setting is a 16-bit word,
// low byte first: 0x22 0x56 is 0x5622, or 22050.
std::vector<uint8_t> CardConfig() {
    // A Sound Blaster 16 at 220h, IRQ 5, DMA 1, 22050 Hz, 16-bit stereo.
    return {0x03, 0x00, 0x05, 0x00, 0x20, 0x02, 0x05, 0x00, 0x01, 0x00, 0x22, 0x56, 0x0A, 0x00};
}

}  // namespace

// The data files are left out as well, so this message can come first only if the sound config is
// checked before them.
TEST(StartUp, MissingSoundConfigEndsWithOneBeforeAnyDataFileIsChecked) {
    GameDir dir(/*withData=*/false, /*config=*/{});
    auto result = kvratest::Run(dir, "kvra", "");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              kStart + "\xC3\x84\xC3\xA4nikortti tietojasi ei l\xC3\xB6ydy - Aja SETUP.EXE!\r\n");
    EXPECT_TRUE(result.Events("mode").empty());
}

// Each name gets a fresh directory with just that file gone, so the message has to name it. The
// exit code is 0 here, unlike the 1 for a missing sound config.
TEST(StartUp, EachMissingDataFileIsReportedInTableOrder) {
    for (const char* name : {"PICT.1", "PICT.2", "PICT.3", "PICT.5", "PICT.6", "PICT.7", "PICT.8",
                             "SND.1", "SND.2", "SONG.1", "SONG.2", "SONG.3", "SONG.4"}) {
        SCOPED_TRACE(name);
        GameDir dir(true, CardConfig());
        dir.Remove(name);
        auto result = kvratest::Run(dir, "kvra", "");
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, Missing(name));
    }
}

TEST(StartUp, AFileOneByteLongerOrShorterIsDamagedNotMissing) {
    for (const char* name : {"PICT.1", "PICT.6", "SND.1", "SONG.4"}) {
        for (int delta : {-1, +1}) {
            SCOPED_TRACE(std::string(name) + (delta < 0 ? " shorter" : " longer"));
            GameDir dir(true, CardConfig());
            auto bytes = dir.Read(name);
            // A delta of -1 wraps when converted to the unsigned size, and the sum comes out one
            // lower. A longer file gains a zero byte at its end.
            bytes.resize(bytes.size() + delta, 0);
            dir.Write(name, bytes);
            auto result = kvratest::Run(dir, "kvra", "");
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(result.out, Damaged(name));
        }
    }
}

TEST(StartUp, ChecksStopAtTheFirstFailingFile) {
    GameDir dir;
    dir.Remove("PICT.2");
    dir.Remove("PICT.5");
    auto result = kvratest::Run(dir, "kvra", "");
    EXPECT_EQ(result.exitCode, 0);
    // Equality rules out a second message about PICT.5.
    EXPECT_EQ(result.out, Missing("PICT.2"));
}

TEST(StartUp, AFolderOrADanglingLinkCountsAsMissing) {
    {
        GameDir dir;
        dir.Remove("PICT.3");
        std::filesystem::create_directory(dir.File("PICT.3"));
        EXPECT_EQ(kvratest::Run(dir, "kvra", "").out, Missing("PICT.3"));
    }
    {
        GameDir dir;
        dir.Remove("PICT.7");
        std::filesystem::create_symlink(dir.File("nowhere"), dir.File("PICT.7"));
        EXPECT_EQ(kvratest::Run(dir, "kvra", "").out, Missing("PICT.7"));
    }
    {
        GameDir dir;
        std::filesystem::permissions(dir.File("PICT.8"), std::filesystem::perms::none);
        // Root may read a file whatever its permission bits say, so this case needs a run without
        // those rights.
        EXPECT_EQ(kvratest::RunUnprivileged(dir, "kvra", "").out, Missing("PICT.8"));
    }
}

TEST(StartUp, NamesAreMatchedWithoutRegardToCase) {
    GameDir dir;
    std::filesystem::rename(dir.File("PICT.1"), dir.File("pict.1"));
    std::filesystem::rename(dir.File("PICT.6"), dir.File("Pict.6"));
    auto result = kvratest::Run(dir, "kvra", kQuit);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // Only the beginning is compared, because a completed run prints its farewell after it.
    EXPECT_EQ(result.out.substr(0, kStart.size()), kStart);
}

TEST(StartUp, NoSoundConfigWithTrailingBytesNeedsNoSoundFiles) {
    auto config = std::vector<uint8_t>(kvratest::kNoSoundConfig, kvratest::kNoSoundConfig + 14);
    config.push_back(0x42);
    config.push_back(0x17);
    GameDir dir(true, config);
    for (const char* name : {"SND.1", "SND.2", "SONG.1", "SONG.2", "SONG.3", "SONG.4"}) {
        // With all six gone, the run reaches the menu only if the record still counts as no sound
        // despite its two extra bytes.
        dir.Remove(name);
    }
    auto result = kvratest::Run(dir, "kvra", kQuit);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(result.Events("module-start").empty());
}

// Only the no-sound record read whole means no card: a file that differs from it in any
// field, or ends before its last one, names a card, whose sound files the start checks.
TEST(StartUp, AnythingButTheWholeNoSoundRecordNeedsTheSoundFiles) {
    const std::vector<uint8_t> noSound(kvratest::kNoSoundConfig, kvratest::kNoSoundConfig + 14);
    std::vector<std::vector<uint8_t>> configs;
    for (std::size_t field = 0; field < 7; ++field) {
        configs.push_back(noSound);
        // Flips one bit in the high byte of each field in turn, at offsets 1, 3 and so on to 13,
        // so every variant differs from the record in exactly one field.
        configs.back()[2 * field + 1] ^= 0x10;
    }
    // 13 bytes cut the last field in half; the next config stops inside the first field.
    configs.emplace_back(noSound.begin(), noSound.end() - 1);
    configs.push_back({noSound[0]});
    for (const std::vector<uint8_t>& config : configs) {
        SCOPED_TRACE(kvratest::Hex(config));
        GameDir dir(true, config);
        // The missing file is the probe: the error appears only when the config is taken for a
        // card.
        dir.Remove("SND.1");
        auto result = kvratest::Run(dir, "kvra", "");
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, Missing("SND.1"));
    }
}

TEST(StartUp, MissingRecordFilesAreCreated) {
    GameDir dir;
    // Makes sure the directory does not already supply the two files, or finding them after the
    // run would prove nothing.
    ASSERT_FALSE(dir.Exists("KVRA.HI"));
    ASSERT_FALSE(dir.Exists("KEYS"));
    auto result = kvratest::Run(dir, "kvra", kQuit);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(dir.Exists("KVRA.HI"));
    EXPECT_TRUE(dir.Exists("KEYS"));
    EXPECT_FALSE(result.Events("create KVRA.HI").empty());
    EXPECT_FALSE(result.Events("create KEYS").empty());
}

TEST(Quit, WritesTheTitleTheCreditAndAnEmptyLineAndRestoresTheMachine) {
    GameDir dir;
    auto result = kvratest::Run(dir, "kvra", kQuit);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kStart + kTitle + kQuitCredit + "\r\n");

    auto lines = result.TraceLines();
    // Gives the first line equal to the whole event, or -1; findLast matches by prefix instead and
    // gives the last.
    auto find = [&](const std::string& event) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == event) return int(i);
        }
        return -1;
    };
    auto findLast = [&](const std::string& prefix) {
        int last = -1;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind(prefix, 0) == 0) last = int(i);
        }
        return last;
    };
    const int hooked = find("vector 1C program");
    const int restored = find("vector 1C default");
    ASSERT_GE(hooked, 0);
    ASSERT_GT(restored, hooked);
    EXPECT_EQ(lines[findLast("mode ")], "mode 3");
    // The return to text mode must come after the graphics mode, not merely be present in the
    // trace.
    EXPECT_GT(findLast("mode "), find("mode 13"));
    EXPECT_EQ(lines.back(), "exit 0");
    // The text screen's fade before the switch takes its 64 frames of virtual time headless
    // (the sdl host, which shows text mode on the terminal, does not wait for it).
    const auto hookedAt = kvratest::Times(result, "vector 1C program");
    const auto switchedAt = kvratest::Times(result, "mode 13");
    ASSERT_EQ(hookedAt.size(), 1u);
    ASSERT_EQ(switchedAt.size(), 1u);
    // Multiplying first matters in whole numbers: 64000 / 70 is 914 ms, while 1000 / 70 rounded
    // down and then multiplied would give 896.
    EXPECT_EQ(switchedAt[0] - hookedAt[0], 64 * 1000 / 70);
}

TEST(StartUp, AConsoleThatCannotBeWrittenEndsWithTheIOErrorReportsCode) {
    // The title lines are output the program does not check itself: a full disk behind
    // standard output is the run-time library's disk write error, 101.
    GameDir dir;
    dir.WriteText(".empty", "");
    // The shell changes into the game directory first, so the relative name of the empty key
    // script resolves there. Every write to /dev/full fails as if the disk had no space left.
    const std::string command = "cd " + dir.Path() +
                                " && KVRA_HOST=headless KVRA_KEYS=.empty KVRA_TRACE= " +
                                KVRA_GAME_DIR "/kvra > /dev/full 2>/dev/null";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code, and the code can be extracted only after
    // a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 101);
}
