// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// What stands under the names of the programs' own files cannot hang, flood or misdirect
// them: input scripts that are named pipes, devices, folders, links or far too large; shots
// onto what is not a regular file; a run's record named at a game file, a device or a pipe;
// the window settings as a named pipe; the version written onto a full disk. Each run is
// under a time limit, as each of these once hung.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "graphics/datafiles.h"
#include "tests/support/kvratest.h"

using namespace kvratest;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kLimitSeconds = 60;

std::string Sum(const std::string& bytes) {
    return "=" + std::to_string(bytes.size()) + " bytes, hash " +
           std::to_string(std::hash<std::string>()(bytes));
}

// The game folder as it stands, every entry by name: its kind and its bytes (their size and
// a few of them, which tell a cut or rewritten file, and keep a failure's report short).
std::map<std::string, std::string> Snapshot(const GameDir& dir) {
    std::map<std::string, std::string> entries;
    for (auto& e : fs::directory_iterator(dir.Path())) {
        const std::string name = e.path().filename();
        // The run's own files beside the game's.
        if (name == ".script" || name == ".trace" || name == ".stdout" || name == ".stderr") {
            continue;
        }
        const fs::file_status st = e.symlink_status();
        entries[name] = fs::is_symlink(st)     ? "->" + fs::read_symlink(e.path()).string()
                        : fs::is_fifo(st)      ? "|"
                        : fs::is_directory(st) ? "/"
                                               : Sum(ReadFile(e.path()));
    }
    return entries;
}

// The things a hostile environment puts under a file's name, made at `path`.
void Arrange(const std::string& what, const std::string& path) {
    if (what == "pipe") {
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    } else if (what == "folder") {
        fs::create_directory(path);
    } else if (what == "link") {
        WriteFile(path + ".target", "wait 10\n");
        fs::create_symlink(path + ".target", path);
    } else if (what == "huge") {
        // Over the scripts' bound of 8 MB, with no bytes written.
        WriteFile(path, "");
        ASSERT_EQ(truncate(path.c_str(), (8 << 20) + 1), 0);
    }
}

// A run of the window's host in SDL's offscreen window, which needs no display, with its
// settings and cache in the game folder; `more` adds variables.
Env Offscreen(const GameDir& dir, Env more) {
    more.insert(more.end(), {{"KVRA_HOST", "sdl"},
                             {"SDL_VIDEODRIVER", "offscreen"},
                             {"SDL_AUDIODRIVER", "dummy"},
                             {"XDG_CONFIG_HOME", dir.File(".config")},
                             {"XDG_CACHE_HOME", dir.File(".cache")}});
    return more;
}

}  // namespace

TEST(OutsideFiles, AnInputScriptThatIsNoRegularFileEndsTheRunAtOnceWithTheHostsCode) {
    struct Case {
        const char* what;
        const char* why;
    } const kCases[] = {
        {"/dev/zero", "/dev/zero is a device"},
        {"pipe", "is a named pipe"},
        {"folder", "is a folder"},
        {"link", "is a symbolic link"},
        {"huge", "is larger than 8 MB"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        const std::string path = c.what[0] == '/' ? c.what : dir.File("script");
        Arrange(c.what, path);
        // The headless host's script, and the window's pad script (in SDL's offscreen
        // window, which needs no display).
        auto keys = kvratest::Run(dir, "kvra", "", {{"KVRA_KEYS", path}}, kLimitSeconds);
        EXPECT_EQ(keys.exitCode, 123);
        EXPECT_NE(keys.err.find("headless: cannot read the input script (" + std::string(path)),
                  std::string::npos)
            << keys.err;
        EXPECT_NE(keys.err.find(c.why), std::string::npos) << keys.err;
        auto pad = kvratest::Run(dir, "kvra", "", Offscreen(dir, {{"KVRA_PAD_SCRIPT", path}}),
                                 kLimitSeconds);
        EXPECT_EQ(pad.exitCode, 123);
        EXPECT_EQ(pad.err.rfind("cannot read the pad script (" + path + " ", 0), 0u) << pad.err;
        EXPECT_NE(pad.err.find(c.why), std::string::npos) << pad.err;
        EXPECT_EQ(pad.err.find('\n'), pad.err.size() - 1) << pad.err;
        EXPECT_TRUE(pad.Events("mode").empty());  // nothing ran
    }
}

TEST(OutsideFiles, AShotOntoWhatIsNoRegularFileIsRefusedAndLeavesItAsItWas) {
    for (const char* what : {"pipe", "folder", "link"}) {
        for (const char* command : {"shot", "shot-text"}) {
            SCOPED_TRACE(std::string(what) + " " + command);
            GameDir dir;
            Arrange(what, dir.File("shot"));
            const auto before = Snapshot(dir);
            auto result =
                kvratest::Run(dir, "kvra", std::string(command) + " shot\n", {}, kLimitSeconds);
            EXPECT_EQ(result.exitCode, 123);
            EXPECT_NE(result.err.find("headless: cannot write the shot (shot is a"),
                      std::string::npos)
                << result.err;
            auto after = Snapshot(dir);
            for (const char* record : {"KVRA.HI", "KEYS"}) after.erase(record);
            EXPECT_EQ(after, before);
        }
    }
    // A shot over an older one of its name replaces it, and nothing else stays.
    GameDir dir;
    dir.WriteText("screen.txt", "old");
    auto result = kvratest::Run(dir, "kvra", "wait 50\nshot-text screen.txt\nshot screen.png\n",
                                {{"KVRA_LIMIT_MS", "100"}}, kLimitSeconds);
    EXPECT_EQ(result.exitCode, 124);
    EXPECT_NE(ReadFile(dir.File("screen.txt")).find("Kalvo Valley Reactor Alert"),
              std::string::npos);
    EXPECT_EQ(ReadShot(dir.File("screen.png")).width, 640);
    for (const auto& [name, what] : Snapshot(dir)) {
        EXPECT_EQ(name.find(".screen"), std::string::npos) << name;
    }
}

TEST(OutsideFiles, TheRecordNeverNamesAGameFileADeviceOrAPipe) {
    GameDir dir;
    dir.Write("KVRA.HI", HallFile(DefaultPlaces()));
    dir.WriteText("KEYS", "QWER");
    std::vector<std::string> names = {"KVRA.HI", "KEYS", "SOUNDS.CFG"};
    for (const DataFile& file : kDataFiles) names.push_back(file.name);
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        std::string lower = name;
        for (char& c : lower) c = char(std::tolower(c));
        paths.insert(paths.end(), {name, lower, dir.File(name)});
    }
    mkfifo(dir.File("pipe").c_str(), 0644);
    paths.insert(paths.end(), {"/dev/full", "/dev/null", dir.File("pipe"), dir.Path()});
    const auto before = Snapshot(dir);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        auto result =
            kvratest::Run(dir, "kvra", kMenuReady + kQuit, {{"KVRA_RECORD", path}}, kLimitSeconds);
        EXPECT_EQ(result.exitCode, 123);
        EXPECT_EQ(result.err.rfind("kvra: KVRA_RECORD: " + path + " ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find("; name a new file for the record\n"), std::string::npos);
        EXPECT_EQ(Snapshot(dir), before);
    }
}

TEST(OutsideFiles, TheRecordNotesOnlyTheGamesRecordsAndReplacesOnlyARecord) {
    GameDir dir;
    // A longer hall of fame is noted as far as a program reads it, and a little over.
    std::vector<uint8_t> table = HallFile(DefaultPlaces());
    table.resize(600, 'x');
    dir.Write("kvra.hi", table);
    dir.WriteText("KEYS", "QWER");
    dir.WriteText("notes.txt", "a small file of the player's");
    table.resize(512);
    auto hex = [](const std::vector<uint8_t>& bytes) {
        std::string text = Hex(bytes);
        std::erase(text, ' ');
        return text;
    };
    const std::vector<std::string> expected = {"kvra.hi " + hex(table), "KEYS 51574552",
                                               "SOUNDS.CFG " + hex(dir.Read("SOUNDS.CFG"))};
    // The second run replaces the first one's record.
    const std::string record = dir.File("run.rec");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto result = kvratest::Run(dir, "kvra", kMenuReady + kQuit, {{"KVRA_RECORD", record}},
                                    kLimitSeconds);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> noted;
        std::istringstream lines(ReadFile(record));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("# file ", 0) == 0) noted.push_back(line.substr(7));
        }
        EXPECT_EQ(noted, expected);
    }
    // A file the program did not make is not replaced, here or elsewhere.
    dir.WriteText("mine.txt", "the player's own");
    auto result = kvratest::Run(dir, "kvra", kMenuReady + kQuit,
                                {{"KVRA_RECORD", dir.File("mine.txt")}}, kLimitSeconds);
    EXPECT_EQ(result.exitCode, 123);
    EXPECT_EQ(ReadFile(dir.File("mine.txt")), "the player's own");
}

TEST(OutsideFiles, TheWindowSettingsAsANamedPipeAreIgnoredAtTheStartAndLeftAtTheClose) {
    for (const char* name : {"window.cfg", "window.cfg.tmp"}) {
        SCOPED_TRACE(name);
        GameDir dir;
        const std::string folder = dir.File(".config/kvra");
        fs::create_directories(folder);
        ASSERT_EQ(mkfifo((folder + "/" + name).c_str(), 0644), 0);
        auto result = kvratest::Run(
            dir, "kvra", "", Offscreen(dir, {{"KVRA_CLOSE_AFTER_MS", "300"}}), kLimitSeconds);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(fs::is_fifo(folder + "/" + name));
        if (std::string(name) == "window.cfg") {
            const std::string path = folder + "/window.cfg";
            EXPECT_EQ(result.err, "kvra: cannot read the window settings (" + path +
                                      " is a named pipe, not a regular file); using the defaults\n"
                                      "kvra: cannot save the window settings (" +
                                      path +
                                      " is a named pipe, not a regular file; it is left as it "
                                      "is)\n");
        } else {
            // The old temporary's name is no obstacle: the settings are saved, and nothing
            // else stays in the folder.
            EXPECT_EQ(result.err, "");
            EXPECT_NE(ReadFile(folder + "/window.cfg").find("fullscreen no\n"), std::string::npos);
            std::size_t entries = 0;
            for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) ++entries;
            EXPECT_EQ(entries, 2u);
        }
    }
}

TEST(OutsideFiles, HelpAndVersionThatCannotBeWrittenAreAFailure) {
    GameDir dir;
    for (const char* program : {"kvra", "setup"}) {
        for (const char* option : {"--version", "--help"}) {
            SCOPED_TRACE(std::string(program) + " " + option);
            const std::string command = "cd " + dir.Path() + " && " + KVRA_GAME_DIR "/" + program +
                                        " " + option + " >/dev/full 2>.err";
            const int status = std::system(command.c_str());
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 1);
            EXPECT_EQ(ReadFile(dir.File(".err")), std::string(program) +
                                                      ": cannot write to standard output: No "
                                                      "space left on device\n");
        }
    }
}
