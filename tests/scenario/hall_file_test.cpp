// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The hall of fame file KVRA.HI as the start-up finds it: what is used, what is replaced by
// the default table, and when the cheat message is shown.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

// Starts, reaches the menu and quits at once.
RunResult StartAndQuit(const GameDir& dir) {
    return kvratest::Run(dir, "kvra", kMenuReady + kQuit, kClock);
}

std::vector<uint8_t> Default() {
    return HallFile(DefaultPlaces());
}

}  // namespace

TEST(HallFile, MissingShortOrEmptyFilesGiveTheDefaultTableWithoutAMessage) {
    for (int size : {-1, 0, 1, 24, 100, 249}) {
        SCOPED_TRACE(size);
        GameDir dir;
        if (size >= 0) {
            std::vector<uint8_t> bytes = HallFile({{"ABC", 500}}, 'x');
            bytes.resize(std::size_t(size), 'x');
            dir.Write("KVRA.HI", bytes);
        }
        auto result = StartAndQuit(dir);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, kStart + kQuitLines);
        EXPECT_EQ(Show(ReadPlaces(dir.Read("KVRA.HI"))), Show(DefaultPlaces()));
    }
}

TEST(HallFile, AValidTableIsUsedAsItStands) {
    struct Case {
        const char* what;
        std::vector<Place> places;
    } cases[] = {
        {"equal neighbours",
         {{"A", 9},
          {"B", 9},
          {"C", 9},
          {"D", 5},
          {"E", 5},
          {"F", 4},
          {"G", 3},
          {"H", 3},
          {"I", 1},
          {"J", 0}}},
        // The check word of 65535 and "A" wraps to 64.
        {"wrapping check",
         {{"A", 65535},
          {"B", 8},
          {"C", 7},
          {"D", 6},
          {"E", 5},
          {"F", 4},
          {"G", 3},
          {"H", 2},
          {"I", 1},
          {"J", 0}}},
        {"empty name",
         {{"", 50},
          {"B", 8},
          {"C", 7},
          {"D", 6},
          {"E", 5},
          {"F", 4},
          {"G", 3},
          {"H", 2},
          {"I", 1},
          {"J", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        const std::vector<uint8_t> bytes = HallFile(c.places, 'q');
        dir.Write("KVRA.HI", bytes);
        auto result = StartAndQuit(dir);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, kStart + kQuitLines);
        EXPECT_EQ(dir.Read("KVRA.HI"), bytes);
        EXPECT_EQ(Renames(result, "KVRA.HI"), 0u);
    }
    std::vector<uint8_t> wrapping = HallFile(cases[1].places);
    EXPECT_EQ(wrapping[23], 64);
    EXPECT_EQ(wrapping[24], 0);
}

TEST(HallFile, AnInvalidTableGivesTheCheatMessageOnceAndTheDefaultTable) {
    struct Case {
        const char* what;
        int offset;  // the byte changed in a valid default file
        uint8_t value;
        bool message;
    } cases[] = {
        {"place 4 above place 3", 3 * 25 + 21, 17, true},
        {"a wrong check word", 9 * 25 + 23, 0, true},
        {"a first letter changed", 5 * 25 + 1, 'X', true},
        {"a later letter changed", 5 * 25 + 2, 'X', false},
        {"a letter past the name changed", 5 * 25 + 15, 'X', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        std::vector<uint8_t> bytes = Default();
        bytes[std::size_t(c.offset)] = c.value;
        dir.Write("KVRA.HI", bytes);
        auto result = StartAndQuit(dir);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, kStart + (c.message ? kCheatMessage : "") + kQuitLines);
        if (c.message) {
            EXPECT_EQ(Show(ReadPlaces(dir.Read("KVRA.HI"))), Show(DefaultPlaces()));
        } else {
            EXPECT_EQ(dir.Read("KVRA.HI"), bytes);
        }
    }
    // Out of order and with wrong check words: still one message.
    GameDir dir;
    std::vector<uint8_t> bytes = Default();
    bytes[3 * 25 + 21] = 17;
    bytes[7 * 25 + 23] = 1;
    dir.Write("KVRA.HI", bytes);
    auto result = StartAndQuit(dir);
    EXPECT_EQ(result.out, kStart + kCheatMessage + kQuitLines);
}

TEST(HallFile, ALongerFileIsUsedAndTheNextSaveCutsItTo250Bytes) {
    GameDir dir;
    std::vector<Place> places = DefaultPlaces();
    places[0].name = "LONG";
    std::vector<uint8_t> bytes = HallFile(places);
    bytes.resize(300, 0xEE);
    dir.Write("KVRA.HI", bytes);
    // Starts, shows the table (item 7: down three times), quits: the file stays as it was.
    auto result = kvratest::Run(
        dir, "kvra", kMenuReady + kOpenHallOfFame + "wait 300\n" + kLeaveHallOfFame + kQuit,
        kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(dir.Read("KVRA.HI"), bytes);
    // A game that enters the table saves it: 250 bytes, the old places below the new one.
    result = kvratest::Run(dir, "kvra",
                           kMenuReady + kStartGame + PlayByTheLamps() + "wait 9000\nrules-off\n" +
                               "key a\nwait 100\nkey a\nwait 12000\ntype me\nkey Enter\n"
                               "wait 500\nkey Space\n" +
                               kBackInMenu + kQuit,
                           kClock);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<Place> stored = ReadPlaces(dir.Read("KVRA.HI"));
    ASSERT_EQ(stored.size(), 10u);
    EXPECT_EQ(stored[0].name, "LONG");
    int entered = 0;
    for (const Place& p : stored) entered += p.name == "ME";
    EXPECT_EQ(entered, 1) << Show(stored);
}

TEST(RecordFiles, ARecordThatCannotBeWrittenEndsTheStartWithTheIOErrorReport) {
    // A folder in a record file's place can be neither read nor replaced.
    struct Case {
        const char* name;
        std::string report;
    } cases[] = {
        {"KVRA.HI", "Runtime error 5 at SaveHallOfFame.\r\n"},
        {"KEYS", "Runtime error 5 at SaveKeys.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDir dir;
        std::filesystem::create_directory(dir.File(c.name));
        auto result = kvratest::Run(dir, "kvra", "", kClock);
        EXPECT_EQ(result.exitCode, 5);
        EXPECT_EQ(result.out, kStart + c.report);
        EXPECT_TRUE(result.Events("mode").empty());  // still in text mode
    }
}

TEST(RecordFiles, ALinkedRecordIsKeptThroughItsLinkAndADanglingOneMakesItsTarget) {
    namespace fs = std::filesystem;
    std::vector<Place> sharedPlaces = DefaultPlaces();
    sharedPlaces[0] = {"SHARED", 90};
    const std::vector<uint8_t> sharedTable = HallFile(sharedPlaces);
    struct Case {
        const char* what;
        const char* target;  // of the link KVRA.HI, from the game folder
        bool folder, table;  // the target's folder is there; the target is a table
        int exitCode;
        std::string out;
    } const kCases[] = {
        {"to a shared table", "shared/table", true, true, 0, kStart + kQuitLines},
        {"dangling, into a folder that is there", "shared/table", true, false, 0,
         kStart + kQuitLines},
        {"dangling, into a folder that is not", "gone/table", false, false, 3,
         kStart + "Runtime error 3 at SaveHallOfFame.\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        if (c.folder) fs::create_directory(dir.File("shared"));
        if (c.table) dir.Write(c.target, sharedTable);
        fs::create_symlink(c.target, dir.File("KVRA.HI"));
        auto result = StartAndQuit(dir);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(fs::read_symlink(dir.File("KVRA.HI")), c.target);
        // A shared table is used as it stands; a missing one is made empty, then the
        // default table is written there.
        if (c.folder) {
            EXPECT_EQ(dir.Read(c.target), c.table ? sharedTable : Default());
        }
    }
}

TEST(RecordFiles, InAReadOnlyFolderANewEntryIsSavedInPlace) {
    // The DOS program wrote the table where it was; no temporary file can be made here.
    GameDir dir;
    dir.Write("KVRA.HI", Default());
    dir.WriteText("KEYS", "ASDF");
    const kvratest::User user = kvratest::UnprivilegedUser();
    for (const char* name : {"KVRA.HI", "KEYS"}) {
        ASSERT_EQ(chown(dir.File(name).c_str(), user.uid, user.gid), 0);
    }
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    // About ten lamps by the lamps, then the same letter twice: a score for the table.
    const std::string script = kMenuReady + kStartGame + PlayByTheLamps() +
                               "wait 9000\nrules-off\nkey a\nwait 100\nkey a\nwait 12000\n"
                               "type ro\nkey Enter\nwait 500\nkey Space\n" +
                               kBackInMenu + kQuit;
    auto result = kvratest::RunUnprivileged(dir, "kvra", script, kClock);
    chmod(dir.Path().c_str(), 0755);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    int entered = 0;
    for (const Place& p : ReadPlaces(dir.Read("KVRA.HI"))) entered += p.name == "RO";
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(result.Events("rewrite"), std::vector<std::string>{"rewrite KVRA.HI"});
    EXPECT_TRUE(result.Events("rename").empty());
}

TEST(RecordFiles, TheStartRemovesWhatInterruptedSavesLeftBehind) {
    GameDir dir;
    std::filesystem::create_directory(dir.File(".KVRA.HI.1.tmp"));  // not ours: it stays
    dir.WriteText(".KVRA.HI.2.tmp", "left by a killed save");
    dir.WriteText(".KEYS.3.tmp", "left by a killed save");
    dir.WriteText(".KEYS.tmp", "left by an older version");
    auto result = StartAndQuit(dir);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (const char* name : {".KVRA.HI.2.tmp", ".KEYS.3.tmp", ".KEYS.tmp"}) {
        EXPECT_FALSE(dir.Exists(name)) << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File(".KVRA.HI.1.tmp")));
    // The start's save of the default table takes the first name that is free.
    EXPECT_EQ(result.Events("rename").front(), "rename .KVRA.HI.2.tmp KVRA.HI");
}

TEST(RecordFiles, ALinkOutOfTheGameFolderIsNotSavedThroughAsTheSuperuserNorAsAPlayer) {
    // Whoever can put a link into a game folder must not make a save overwrite another
    // file: the start's default table would be written to the link's target.
    namespace fs = std::filesystem;
    const User nobody = UnprivilegedUser();
    for (const bool privileged : {true, false}) {
        SCOPED_TRACE(privileged ? "the superuser (or the tests' user)" : "a player");
        GameDir dir, elsewhere(false, {});
        // A file the running user may write, outside the game folder, and a place where it
        // may make one.
        elsewhere.WriteText("victim", "not a table");
        fs::create_symlink(elsewhere.File("victim"), dir.File("KVRA.HI"));
        fs::create_symlink(elsewhere.File("made"), dir.File("KEYS"));
        if (!privileged && geteuid() == 0) {
            ASSERT_EQ(chown(elsewhere.File("victim").c_str(), nobody.uid, nobody.gid), 0);
            ASSERT_EQ(chown(elsewhere.Path().c_str(), nobody.uid, nobody.gid), 0);
            for (const char* name : {"KVRA.HI", "KEYS"}) {
                ASSERT_EQ(lchown(dir.File(name).c_str(), nobody.uid, nobody.gid), 0);
            }
        }
        auto result = privileged ? kvratest::Run(dir, "kvra", "", kClock)
                                 : kvratest::RunUnprivileged(dir, "kvra", "", kClock);
        EXPECT_EQ(result.exitCode, 5) << result.err;
        EXPECT_EQ(result.out, kStart + "Runtime error 5 at SaveHallOfFame.\r\n");
        EXPECT_EQ(ReadFile(elsewhere.File("victim")), "not a table");
        EXPECT_FALSE(elsewhere.Exists("made"));
        EXPECT_TRUE(fs::is_symlink(dir.File("KVRA.HI")));
    }
}
