// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The command line of both programs, and the game window's settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/hosts/shared/options.h"
#include "platform/hosts/shared/windowsettings.h"
#include "platform/machine/backend.h"
#include "tests/support/kvratest.h"

namespace {

using Parsed = pc::ParsedCommandLine;

// Checks table by table what the pc functions make of options, program names, window sizes,
// settings text, settings files and environment variables. The first tests work on values alone:
// arguments go in, and the outcome, the printed text or the fitted size is compared with the row.
// The SettingsFile tests work on real files in a temporary folder, loading, saving and loading
// again while stderr is captured. The last test changes the process environment and puts it back.
// Checks inside the loops are mostly EXPECT, so one failing row doesn't hide the others.
TEST(CommandLine, OptionsAreTakenOrRefusedWithOneLine) {
    struct Case {
        pc::Program program;
        std::vector<std::string> args;
        Parsed::Outcome outcome;
        // For fullscreen, -1 means that no option chose, 1 is --fullscreen and 0 is --window; the
        // later of the two wins, so "--fullscreen --window" expects 0. A scale of 0 means none was
        // given, as the accepted range is 1 to 10.
        int fullscreen, scale;
        const char* text;  // what the printed text holds
    } const kCases[] = {
        {pc::Program::Game, {}, Parsed::Run, -1, 0, ""},
        {pc::Program::Game, {"--fullscreen"}, Parsed::Run, 1, 0, ""},
        {pc::Program::Game, {"--window"}, Parsed::Run, 0, 0, ""},
        {pc::Program::Game, {"--fullscreen", "--window"}, Parsed::Run, 0, 0, ""},
        {pc::Program::Game, {"--scale", "3"}, Parsed::Run, -1, 3, ""},
        {pc::Program::Game, {"--scale=10", "--fullscreen"}, Parsed::Run, 1, 10, ""},
        {pc::Program::Game, {"--help"}, Parsed::Print, -1, 0, "Usage: kvra [OPTION]..."},
        {pc::Program::Game, {"--fullscreen", "-h"}, Parsed::Print, -1, 0, "--scale N"},
        {pc::Program::Game,
         {"--version"},
         Parsed::Print,
         -1,
         0,
         "kvra (Kalvo Valley Reactor Alert) "},
        {pc::Program::Setup, {"--help"}, Parsed::Print, -1, 0, "Usage: setup [OPTION]..."},
        {pc::Program::Setup, {"--version"}, Parsed::Print, -1, 0, "setup (Kalvo Valley"},
        // The licence under the version, in both programs.
        {pc::Program::Game, {"--version"}, Parsed::Print, -1, 0, "\nLicense GPL-2.0-or-later:"},
        {pc::Program::Setup, {"--version"}, Parsed::Print, -1, 0, "2026-2027 The Kalvo Valley"},
        {pc::Program::Game, {"--scale"}, Parsed::Fail, -1, 0, "kvra: --scale needs a number"},
        {pc::Program::Game, {"--scale", "0"}, Parsed::Fail, -1, 0, "from 1 to 10, not '0'"},
        {pc::Program::Game, {"--scale", "11"}, Parsed::Fail, -1, 0, "not '11'"},
        {pc::Program::Game, {"--scale=2x"}, Parsed::Fail, -1, 0, "not '2x'"},
        {pc::Program::Game, {"--scale", "-1"}, Parsed::Fail, -1, 0, "not '-1'"},
        {pc::Program::Game, {"--bogus"}, Parsed::Fail, -1, 0, "unknown option '--bogus'"},
        {pc::Program::Game, {"PICT.1"}, Parsed::Fail, -1, 0, "unexpected argument 'PICT.1'"},
        {pc::Program::Setup, {"--fullscreen"}, Parsed::Fail, -1, 0, "setup: unknown option"},
        // A bad option before --version is still bad: the launcher checks options so.
        {pc::Program::Game, {"--scale", "0", "--version"}, Parsed::Fail, -1, 0, "not '0'"},
    };
    for (const Case& c : kCases) {
        std::string what;
        // The arguments joined together name the failing row in the messages, since the cases have
        // no label of their own.
        for (const std::string& a : c.args) what += a + " ";
        const Parsed parsed = pc::ParseCommandLine(c.program, c.args);
        EXPECT_EQ(parsed.outcome, c.outcome) << what;
        // A part of the text is enough here, so its other wording can change without touching the
        // table.
        EXPECT_NE(parsed.text.find(c.text), std::string::npos) << what << parsed.text;
        // The first newline must also be the last character, which rules out both a second line
        // and a missing line end.
        if (c.outcome == Parsed::Fail) {
            // One line, which says where the options are listed.
            EXPECT_EQ(parsed.text.find('\n'), parsed.text.size() - 1) << what;
            // This also catches an empty text, for which find and size() - 1 in the check above
            // would both be npos.
            EXPECT_NE(parsed.text.find("--help lists the options"), std::string::npos) << what;
        }
        // The choices are compared for Run alone; in the Print and Fail rows the -1 and 0 are mere
        // fillers.
        if (c.outcome == Parsed::Run) {
            EXPECT_EQ(parsed.choices.fullscreen, c.fullscreen) << what;
            EXPECT_EQ(parsed.choices.scale, c.scale) << what;
        }
    }
}

// The name is what follows the last slash: "/usr/lib/kvra/setup" gives "setup", and "kvra-setup"
// is kept whole. Where nothing is left, as with "/somewhere/" or a null argv0, the program's own
// default name stands in.
TEST(CommandLine, EachProgramGoesByTheNameItWasStartedAs) {
    struct Case {
        const char* argv0;
        pc::Program program;
        const char* name;
    } const kCases[] = {
        {"/usr/lib/kvra/setup", pc::Program::Setup, "setup"},
        {"kvra-setup", pc::Program::Setup, "kvra-setup"},
        {"./kvra", pc::Program::Game, "kvra"},
        {"", pc::Program::Setup, "setup"},
        {nullptr, pc::Program::Game, "kvra"},
        {"/somewhere/", pc::Program::Game, "kvra"},
    };
    for (const Case& c : kCases) {
        const std::string name = pc::CommandName(c.argv0, c.program);
        EXPECT_EQ(name, c.name) << (c.argv0 ? c.argv0 : "(none)");
        // The help's usage line, the version line and a refusal all say that name.
        const Parsed help = pc::ParseCommandLine(c.program, {"--help"}, name);
        // rfind with position 0 can match at the start alone, so a result of 0 means that the text
        // begins with this line.
        EXPECT_EQ(help.text.rfind("Usage: " + name + " [OPTION]...\n", 0), 0u) << help.text;
        const Parsed version = pc::ParseCommandLine(c.program, {"--version"}, name);
        EXPECT_EQ(version.text.rfind(name + " (Kalvo Valley Reactor Alert) ", 0), 0u)
            << version.text;
        const Parsed refused = pc::ParseCommandLine(c.program, {"--bogus"}, name);
        // The refusal is compared whole, because the name occurs in it twice: "kvra-setup: unknown
        // option '--bogus'; kvra-setup --help lists the options".
        EXPECT_EQ(refused.text,
                  name + ": unknown option '--bogus'; " + name + " --help lists the options\n");
    }
}

// A size too large for the room becomes the largest whole multiple of the unit that fits the room.
// For a room of 1278x935 and a unit of 320x240, 1278/320 and 935/240 both give 3, so 960x720. The
// multiple comes from the room and not from the size asked for: 1600x600 in 1280x1024 grows in
// height to 4 times the unit, 1280x960.
TEST(WindowSettings, ASizeIsFittedToTheRoomOnTheScreen) {
    struct Case {
        const char* what;
        // The size asked for, then the room for it; a room of 0x0 means not known, and the size is
        // then left alone.
        int width, height, roomW, roomH;
        int fitW, fitH;
        // True when the room forced the change. Raising 100x80 to the least size doesn't count.
        bool shrunk;
    } const kCases[] = {
        {"fits as it is", 960, 720, 1280, 960, 960, 720, false},
        {"exactly the room", 1280, 960, 1280, 960, 1280, 960, false},
        {"a remembered 4K window", 3840, 2160, 1280, 960, 1280, 960, true},
        {"a frame takes rows", 1280, 960, 1278, 935, 960, 720, true},
        {"too wide only", 1600, 600, 1280, 1024, 1280, 960, true},
        {"too high only", 640, 1200, 1920, 1050, 1280, 960, true},
        {"not even once: 4:3 that fits", 960, 720, 300, 400, 320, 240, true},
        {"below the least", 100, 80, 1280, 960, 320, 240, false},
        {"a room not known", 3840, 2160, 0, 0, 3840, 2160, false},
    };
    for (const Case& c : kCases) {
        const pc::WindowFit fit =
            pc::FitWindowSize(c.width, c.height, 320, 240, c.roomW, c.roomH, 320, 240);
        EXPECT_EQ(fit.width, c.fitW) << c.what;
        EXPECT_EQ(fit.height, c.fitH) << c.what;
        EXPECT_EQ(fit.shrunk, c.shrunk) << c.what;
    }
    // The setup window: 640x480 its unit, 640x400 its least.
    const pc::WindowFit setup = pc::FitWindowSize(1280, 960, 640, 480, 1000, 700, 640, 400);
    // The unit goes once into 1000x700, as twice would need 1280x960.
    EXPECT_EQ(setup.width, 640);
    EXPECT_EQ(setup.height, 480);
    const pc::WindowFit small = pc::FitWindowSize(1280, 960, 640, 480, 600, 450, 640, 400);
    // Less than one unit fits, so the 4:3 size for the room is 600x450. The least size then
    // applies to each side by itself: 600 is raised to 640, while 450 is above 400 and stays, so
    // the result is no longer 4:3.
    EXPECT_EQ(small.width, 640);
    EXPECT_EQ(small.height, 450);
}

// The accepted rows show the format: "fullscreen yes" or "fullscreen no", and "size" with two
// numbers. Comments, blank lines and extra spaces are allowed, and the last line needs no newline.
// An unknown key, a wrong count of values or a size out of range makes the whole text damaged.
TEST(WindowSettings, TheFileIsReadOrFoundDamaged) {
    struct Case {
        const char* text;
        bool good;
        bool fullscreen;
        // Both are 0 when the text names no size.
        int width, height;
    } const kCases[] = {
        {"", true, false, 0, 0},
        {"# a comment\n\nfullscreen yes\n", true, true, 0, 0},
        {"fullscreen no\nsize 960 720\n", true, false, 960, 720},
        {"size 1280 1024 # the last window\nfullscreen yes", true, true, 1280, 1024},
        {"  fullscreen   no  \n", true, false, 0, 0},
        {"fullscreen maybe\n", false, false, 0, 0},
        {"fullscreen\n", false, false, 0, 0},
        {"fullscreen yes no\n", false, false, 0, 0},
        {"size 960\n", false, false, 0, 0},
        {"size 960 720 3\n", false, false, 0, 0},
        {"size 100 100\n", false, false, 0, 0},
        {"size 99999 720\n", false, false, 0, 0},
        {"size -960 720\n", false, false, 0, 0},
        {"scale 3\n", false, false, 0, 0},
        {"\x89PNG\r\n", false, false, 0, 0},
    };
    for (const Case& c : kCases) {
        // Fresh settings for each row, so that nothing read from an earlier row can satisfy a
        // later one.
        pc::WindowSettings settings;
        std::string why;
        EXPECT_EQ(pc::ParseWindowSettings(c.text, settings, why), c.good) << c.text;
        if (!c.good) {
            EXPECT_EQ(why.rfind("line ", 0), 0u) << c.text;
            continue;
        }
        EXPECT_EQ(settings.fullscreen, c.fullscreen) << c.text;
        EXPECT_EQ(settings.width, c.width) << c.text;
        EXPECT_EQ(settings.height, c.height) << c.text;
        // What is written reads back the same.
        pc::WindowSettings again;
        // Formatting goes straight back into the parser, so the two must agree, but the exact
        // layout written is left open.
        EXPECT_TRUE(pc::ParseWindowSettings(pc::FormatWindowSettings(settings), again, why));
        EXPECT_EQ(again.fullscreen, settings.fullscreen);
        EXPECT_EQ(again.width, settings.width);
    }
}

// Gives each test a temporary folder of its own and a settings path inside it whose parent folders
// don't exist yet.
class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = kvratest::TempTemplate("kvra-settings");
        // mkdtemp creates the folder and writes the final name into folder_ itself, so path_ can
        // be built only after this call.
        ASSERT_NE(mkdtemp(folder_.data()), nullptr);
        path_ = folder_ + "/config/kvra/window.cfg";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string folder_, path_;
};

TEST_F(SettingsFile, SavedAtomicallyIntoANewFolderAndLoadedBack) {
    // One capture spans both loads and the save, so all three have to be silent.
    testing::internal::CaptureStderr();
    EXPECT_EQ(pc::LoadWindowSettings(path_).width, 0);  // none yet: the defaults, silently
    // Two levels of folders, config and kvra, are missing at this point, and the save has to
    // create them.
    EXPECT_TRUE(pc::SaveWindowSettings(path_, {true, 1024, 768}));
    const pc::WindowSettings loaded = pc::LoadWindowSettings(path_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(loaded.fullscreen);
    EXPECT_EQ(loaded.width, 1024);
    EXPECT_EQ(loaded.height, 768);
    // The one entry expected is window.cfg itself.
    std::size_t entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder_ + "/config/kvra")) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u);  // no temporary stays beside it
}

// Each row puts something in the file's place, loads it, then saves over it. The load must give
// the defaults with one line of warning; the save must replace a regular file and refuse the rest.
TEST_F(SettingsFile, DamagedOrUnreadableFilesGiveTheDefaultsAndOneWarning) {
    const std::string folder = folder_ + "/config/kvra";
    std::filesystem::create_directories(folder);
    // The link row points at this file. Its "yes" differs from the default, so a load that
    // followed the link would show, and its unchanged content proves that no save wrote through
    // it.
    kvratest::WriteFile(folder + "/elsewhere", "fullscreen yes\n");
    // What a player, or someone else, may have put in the file's place; none of it is waited
    // on or followed.
    kvratest::TimeLimit limit(60);
    struct Case {
        const char* what;
        // A std::string, as the content may hold NUL bytes: the binary row gives its length, 13
        // characters of text and two NULs, 15 in all.
        std::string content;  // or: "/" a folder, "|" a named pipe, "->" a link
        std::string warning;
    } const kCases[] = {
        {"a damaged line", "fullscreen yes\nsize 12\n", "(line 2)"},
        {"binary", std::string("size 640 480\n\0\0", 15), "(not a settings file)"},
        {"far too long", std::string(10000, '#'), "is larger than 4096 bytes"},
        {"a folder", "/", "cannot read the window settings (" + path_ + " is a folder"},
        {"a named pipe", "|", "is a named pipe, not a regular file"},
        {"a link", "->", "is a symbolic link, not a regular file"},
    };
    for (const Case& c : kCases) {
        // Clears what the row before left, including a file its save wrote; mkfifo and
        // create_symlink fail if the name is taken. A link is removed itself, not its target.
        std::filesystem::remove_all(path_);
        if (c.content == "/") {
            std::filesystem::create_directory(path_);
        } else if (c.content == "|") {
            // Opening a pipe for reading normally blocks until a writer comes, and there is none
            // here, so a careless load would hang until the time limit.
            ASSERT_EQ(mkfifo(path_.c_str(), 0644), 0);
        } else if (c.content == "->") {
            // A relative target is resolved from the link's own folder, so this reaches the
            // "elsewhere" file above.
            std::filesystem::create_symlink("elsewhere", path_);
        } else {
            // The unnamed stream closes at the end of the statement, so the bytes are in the file
            // before it is loaded.
            std::ofstream(path_, std::ios::binary) << c.content;
        }
        testing::internal::CaptureStderr();
        const pc::WindowSettings loaded = pc::LoadWindowSettings(path_);
        const std::string warning = testing::internal::GetCapturedStderr();
        // The first row has a good "fullscreen yes" before its damaged line; that value must not
        // survive either.
        EXPECT_FALSE(loaded.fullscreen) << c.what;
        EXPECT_EQ(loaded.width, 0) << c.what;
        EXPECT_NE(warning.find(c.warning), std::string::npos) << c.what << ": " << warning;
        EXPECT_EQ(warning.rfind("kvra: ", 0), 0u) << c.what;
        EXPECT_EQ(warning.find('\n'), warning.size() - 1) << c.what << ": " << warning;
        // What is not a regular file stays as it is: the save says so and changes nothing;
        // a damaged file is written anew.
        const bool regular = c.content != "/" && c.content != "|" && c.content != "->";
        // A second capture keeps the save's message apart from the load's warning.
        testing::internal::CaptureStderr();
        EXPECT_EQ(pc::SaveWindowSettings(path_, {false, 640, 480}), regular) << c.what;
        const std::string saved = testing::internal::GetCapturedStderr();
        EXPECT_EQ(saved.find("cannot save the window settings") != std::string::npos, !regular)
            << c.what << ": " << saved;
        // symlink_status looks at the link itself. Following it would find the regular file
        // "elsewhere" and hide that the link is still there.
        EXPECT_EQ(std::filesystem::is_regular_file(std::filesystem::symlink_status(path_)), regular)
            << c.what;
        EXPECT_EQ(kvratest::ReadFile(folder + "/elsewhere"), "fullscreen yes\n");
        std::size_t entries = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++entries;
        // The two are "elsewhere" and whatever stands at path_.
        EXPECT_EQ(entries, 2u) << c.what << ": a temporary stayed";
    }
}

// An absolute XDG_CONFIG_HOME is used as it is; when it is unset or relative, the path falls back
// to .config under HOME.
TEST(WindowSettings, ThePathFollowsTheXdgRules) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Copied, because the setenv and unsetenv calls below may invalidate what getenv returned.
    // Afterwards the two pointers serve only to tell a variable that was set from one that was
    // not.
    const std::string savedConfig = config ? config : "", savedHome = home ? home : "";
    struct Case {
        const char* config;
        const char* home;
        const char* path;
    } const kCases[] = {
        {"/x/config", "/home/u", "/x/config/kvra/window.cfg"},
        {nullptr, "/home/u", "/home/u/.config/kvra/window.cfg"},
        {"relative", "/home/u", "/home/u/.config/kvra/window.cfg"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : kCases) {
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        // EXPECT and not ASSERT: a failure must not leave the test before the environment is
        // restored.
        EXPECT_EQ(pc::WindowSettingsPath(), c.path);
    }
    // A variable that was unset is unset again and not set to an empty value, so later tests in
    // this process see the same environment.
    config ? setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    home ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
