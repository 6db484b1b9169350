// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The setup program run whole on the headless host: the dialog's steps and choices, what it
// saves, its console lines, its failures, and the screen it draws.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

// The tests compare the program's whole output with these strings, so one extra line or a bare \n
// in place of \r\n fails them.
const std::string kTitleLine = "Kalvo äänien asennus.\r\n";
const std::string kSaved = kTitleLine + "Uudet asetukset tallennettu.\r\n";
const std::string kNotSaved = kTitleLine + "Asetuksia ei tallennettu!\r\n";

// One key (a key name) or "type TEXT" a step, each after a short pause, as a person types.
std::string Script(const std::vector<std::string>& steps) {
    // A step that starts with "type " or "shot-text " goes into the script as it stands; whatever
    // else is given becomes a key name, so "Esc" turns into "wait 20", "key Esc". Another script
    // command, such as "shot", would wrongly become a key here.
    std::string script;
    for (const std::string& step : steps) {
        script += "wait 20\n";
        script += step.rfind("type ", 0) == 0 || step.rfind("shot-text ", 0) == 0
                      ? step + "\n"
                      : "key " + step + "\n";
    }
    return script;
}

// `times` must not be negative: the cast to an unsigned size would turn -1 into an enormous count.
std::vector<std::string> Repeat(const std::string& key, int times) {
    return std::vector<std::string>(std::size_t(times), key);
}

// Keeps the parts in order, so a dialog reads as one part per stretch of keys: Join({Repeat("Up",
// 2), {"Enter"}}) gives Up, Up, Enter.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Tests that start here count on there being no SOUNDS.CFG yet: one found after the run was saved
// by that run.
GameDir EmptyDir() {
    return GameDir(false, {});
}

TEST(Setup, EscInTheFirstListSavesNothing) {
    GameDir dir = EmptyDir();
    RunResult result = kvratest::Run(dir, "setup", Script({"Esc"}));
    // Cancelling is no failure to the shell: the exit code is 0 here as after a save, and only the
    // console line and the file tell the two apart.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kNotSaved);
    EXPECT_FALSE(dir.Exists("SOUNDS.CFG"));
    // The screen was switched back to text mode (and so cleared) before the lines.
    const auto modes = result.Events("mode");
    // Has to be an ASSERT, as back() on an empty list is undefined.
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back(), "mode 3");
}

// Each row: the keys through the whole dialog, the machine profile, and the bytes saved.
TEST(Setup, ChoicesGiveTheirConfiguration) {
    // For a Sound Blaster 16 the lists come as card, port, IRQ, DMA, rate and mode, so six Enters
    // take each first choice. An UltraSound is asked only for card, port and mode, hence three.
    // The first card lit is the Sound Blaster 16, the tenth of eleven: nine Ups reach the
    // UltraSound at the top. In the first row four Enters pass card to DMA, three Ups and Enter
    // take 22050 Hz, and Down and Enter take stereo.
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        Env env;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"Sound Blaster 16 at 22050 Hz, 16-bit stereo",
         Join({Repeat("Enter", 4), Repeat("Up", 3), {"Enter", "Down", "Enter"}}),
         {},
         {0x03, 0x00, 0x05, 0x00, 0x20, 0x02, 0x05, 0x00, 0x01, 0x00, 0x22, 0x56, 0x0A, 0x00}},
        {"Gravis UltraSound at 240h, 16-bit mono, chosen by hand",
         Join({Repeat("Up", 9), {"Enter", "Down", "Down", "Enter", "Enter"}}),
         {},
         {0x00, 0x00, 0x01, 0x00, 0x40, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x44, 0xAC, 0x09, 0x00}},
        {"an UltraSound found at 240h is the first choice, and so is its port",
         Repeat("Enter", 3),
         {{"ULTRASND", "240,1,1,11,7"}},
         {0x00, 0x00, 0x01, 0x00, 0x40, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x44, 0xAC, 0x09, 0x00}},
        {"the BLASTER settings are the first choices",
         Repeat("Enter", 6),
         {{"BLASTER", "A240 I7 D3 T6"}},
         {0x03, 0x00, 0x05, 0x00, 0x40, 0x02, 0x07, 0x00, 0x03, 0x00, 0x44, 0xAC, 0x09, 0x00}},
        {"with no card found, No Sound is the first choice",
         {"Enter"},
         {{"KVRA_CARDS", "none"}},
         std::vector<uint8_t>(kNoSoundConfig, kNoSoundConfig + 14)},
        {"the ends of a list stay put",
         Join({Repeat("Enter", 2),
               Repeat("Up", 5),
               {"Enter"},
               Repeat("Down", 7),
               {"Enter", "Enter", "Up", "Up", "Up", "Enter"}}),
         {},
         {0x03, 0x00, 0x05, 0x00, 0x20, 0x02, 0x02, 0x00, 0x07, 0x00, 0x44, 0xAC, 0x05, 0x00}},
    };
    // A new folder for each row, so the bytes compared can only come from that row's run.
    for (const Case& c : cases) {
        GameDir dir = EmptyDir();
        RunResult result = kvratest::Run(dir, "setup", Script(c.keys), c.env);
        EXPECT_EQ(result.exitCode, 0) << c.what << "\n" << result.err;
        EXPECT_EQ(result.out, kSaved) << c.what;
        // Compared as hex text, so that a failure prints both configurations readably.
        EXPECT_EQ(Hex(dir.Read("SOUNDS.CFG")), Hex(c.bytes)) << c.what;
    }
}

// A rejected entry must neither end the dialog nor move it on: the box asks again until the text
// is valid. The key list relies on this, for one Enter too many or too few would shift each later
// answer to the wrong list.
TEST(Setup, TypedPortAndRateAreCheckedUntilValid) {
    GameDir dir = EmptyDir();
    // The port: Other, a Backspace on the empty box, a G (rejected), then 2a0 with a fourth
    // character that does not fit. The rate: Other, an empty entry and 65536 (both
    // rejected), then 65535.
    const std::vector<std::string> keys = Join({
        {"Enter"},
        Repeat("Down", 5),
        {"Enter", "Backspace", "type 2g0", "Enter", "shot-text rejected", "type 2a0f", "Enter"},
        {"Enter", "Enter", "Down", "Enter", "Enter", "type 65536", "Enter", "type 65535", "Enter"},
        {"Enter"},
    });
    RunResult result = kvratest::Run(dir, "setup", Script(keys));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kSaved);
    // Both typed numbers are stored low byte first: 2a0 as A0 02, and 65535, the largest that fits
    // in two bytes, as FF FF.
    EXPECT_EQ(Hex(dir.Read("SOUNDS.CFG")), Hex({0x03, 0x00, 0x05, 0x00, 0xA0, 0x02, 0x05, 0x00,
                                                0x01, 0x00, 0xFF, 0xFF, 0x09, 0x00}));
    // After the rejected text the box is shown again, empty, with the cursor at its start.
    std::ifstream shot(dir.File("rejected"));
    std::string line;
    // The row count is tested before the read, so exactly 13 lines are read and `line` is left
    // holding row 13, the inside of the box. If the shot is missing, `line` stays empty and the
    // next check fails.
    for (int row = 1; row <= 13 && std::getline(shot, line);) ++row;
    EXPECT_NE(line.find("│" + std::string(48, ' ') + "│"), std::string::npos) << line;
    // The 2 of the rejected 2g0 would show here if the box had kept its text.
    EXPECT_EQ(line.find('2'), std::string::npos) << line;
}

// Esc means two things in the dialog: in a list it ends the whole run unsaved, while in an entry
// box it drops only that entry and the next list follows. So this run still ends in a save.
TEST(Setup, EscInAnEntryBoxKeepsTheOldValueAndGoesOn) {
    GameDir dir = EmptyDir();
    const std::vector<std::string> keys = Join({
        {"Enter"},
        Repeat("Down", 5),
        {"Enter", "type 33", "Esc"},  // port: not asked, stays the default
        {"Enter", "Enter", "Down", "Enter", "type 123", "Esc"},  // rate stays 44100
        {"Enter"},
    });
    RunResult result = kvratest::Run(dir, "setup", Script(keys));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kSaved);
    // Neither half-typed number gets through: the port is FF FF, not 33h, and the rate is 44 AC,
    // which is AC44h or 44100, not 123.
    EXPECT_EQ(Hex(dir.Read("SOUNDS.CFG")), Hex({0x03, 0x00, 0x05, 0x00, 0xFF, 0xFF, 0x05, 0x00,
                                                0x01, 0x00, 0x44, 0xAC, 0x09, 0x00}));
}

TEST(Setup, NoSoundEndsAfterTheCardStepAndTheGameThenStartsSilent) {
    GameDir dir;
    // The game's folder comes with a SOUNDS.CFG; with it gone, the file read below must be the one
    // that setup saved.
    dir.Remove("SOUNDS.CFG");
    // The Enter after the card's is never read: the dialog has ended.
    RunResult result = kvratest::Run(dir, "setup", Script({"Down", "Enter", "Enter"}));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kSaved);
    EXPECT_EQ(Hex(dir.Read("SOUNDS.CFG")),
              Hex(std::vector<uint8_t>(kNoSoundConfig, kNoSoundConfig + 14)));
    // Down is an extended key and is read as two codes, 0 and then 80; Enter is 13. A single 13 in
    // the trace shows that the second Enter was left unread.
    const std::vector<std::string> keys = {"key 0", "key 80", "key 13"};
    EXPECT_EQ(result.Events("key"), keys);

    // Without a card the game needs none of its sound files.
    for (const char* name : {"SND.1", "SND.2", "SONG.1", "SONG.2", "SONG.3", "SONG.4"}) {
        dir.Remove(name);
    }
    // Down, Down, Right leads from the menu's item 1 to item 6, whose Enter quits, so exit code 0
    // means that the game got through its start and its menu without the files removed above.
    RunResult game =
        kvratest::Run(dir, "kvra",
                      "until-dac 16 0 0 63 30000\nwait 200\nkey Down\nkey Down\nkey Right\n"
                      "key Enter\n");
    EXPECT_EQ(game.exitCode, 0) << game.out << game.err;
    EXPECT_TRUE(game.Events("module-start").empty());
    EXPECT_TRUE(game.Events("sample").empty());
}

TEST(Setup, ACancelledRunLeavesTheSavedFileAsItWas) {
    GameDir dir = EmptyDir();
    // The save has to be certain first: Read gives no bytes for a missing file, so without this
    // check the comparisons below could pass by finding nothing both times.
    RunResult first = kvratest::Run(dir, "setup", Script(Join({{"Down", "Enter"}})));
    ASSERT_EQ(first.out, kSaved);
    const std::vector<uint8_t> saved = dir.Read("SOUNDS.CFG");
    // Cancelled at the first list, and at a later one after choosing another card.
    for (const auto& keys :
         {std::vector<std::string>{"Esc"}, std::vector<std::string>{"Enter", "Enter", "Esc"}}) {
        // Both runs use the folder of the first save. The second key list answers two lists and
        // cancels at the third, when there are already choices that could have been written by
        // mistake.
        RunResult again = kvratest::Run(dir, "setup", Script(keys));
        EXPECT_EQ(again.exitCode, 0);
        EXPECT_EQ(again.out, kNotSaved);
        EXPECT_EQ(dir.Read("SOUNDS.CFG"), saved);
        // Equal bytes alone would not show a needless save of the same content; no rename in the
        // trace does.
        EXPECT_TRUE(again.Events("rename").empty());
    }
}

TEST(Setup, AFailedSaveEndsThroughTheKitsError) {
    GameDir dir = EmptyDir();
    // A folder where the file should be cannot be replaced.
    ASSERT_EQ(mkdir(dir.File("SOUNDS.CFG").c_str(), 0755), 0);
    // With a file inside, the folder cannot be removed as an empty one could, and the file's
    // survival shows that the failed save did not clear the way for itself.
    dir.WriteText("SOUNDS.CFG/keep", "x");
    RunResult result = kvratest::Run(dir, "setup", Script({"Down", "Enter"}));
    // A failed save also exits with 0; the error line after the title is the only sign of it.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, kTitleLine + "KALVO Error: Unable to write file\r\n");
    EXPECT_EQ(dir.Read("SOUNDS.CFG/keep"), std::vector<uint8_t>{'x'});
}

TEST(Setup, InAReadOnlyFolderOnlyAWritableFileIsSavedAndThenInPlace) {
    // No temporary file can be made there: a SOUNDS.CFG that the user may write is written
    // where it is, as DOS did; one write-protected, or none at all, cannot be saved.
    const std::vector<std::string> keys = {"Down", "Enter"};
    // The same keys in an ordinary folder give the bytes that the in-place save must match.
    GameDir reference = EmptyDir();
    ASSERT_EQ(kvratest::Run(reference, "setup", Script(keys)).out, kSaved);
    const std::vector<uint8_t> chosen = reference.Read("SOUNDS.CFG");
    // Sixteen bytes, two more than a configuration's 14: a rewrite that did not also shorten the
    // file would leave 15 and 16 at its end and fail the comparison.
    const std::vector<uint8_t> old = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Root is not held back by permission bits, so the runs below go under another user, or the
    // write-protected case would be saved after all.
    const User user = UnprivilegedUser();
    struct Case {
        const char* what;
        mode_t mode;  // 0: no file
        std::string out;
        std::vector<uint8_t> after;
    } const kCases[] = {
        {"writable", 0644, kSaved, chosen},
        {"write-protected", 0444, kTitleLine + "KALVO Error: Unable to write file\r\n", old},
        {"none", 0, kTitleLine + "KALVO Error: Unable to write file\r\n", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        GameDir dir = EmptyDir();
        if (c.mode != 0) {
            dir.Write("SOUNDS.CFG", old);
            // The file is given to the user who runs setup, so the owner's bits decide: 0644 lets
            // that user write, 0444 does not.
            ASSERT_EQ(chown(dir.File("SOUNDS.CFG").c_str(), user.uid, user.gid), 0);
            ASSERT_EQ(chmod(dir.File("SOUNDS.CFG").c_str(), c.mode), 0);
        }
        // Comes after the file is in place. Without write permission on the folder no entry can be
        // made, renamed or removed in it, though a writable file's content can still change.
        ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
        RunResult result = kvratest::RunUnprivileged(dir, "setup", Script(keys));
        // Opens the folder again before `dir` goes out of scope, so that its entries can be
        // removed.
        chmod(dir.Path().c_str(), 0755);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(dir.Read("SOUNDS.CFG"), c.after);
        EXPECT_EQ(dir.Exists("SOUNDS.CFG"), c.mode != 0);
        // The trace tells the way of saving: one rewrite in place for the writable file, none
        // where the save failed, and no rename in any case.
        EXPECT_EQ(result.Events("rewrite").size(), c.out == kSaved ? 1u : 0u);
        EXPECT_TRUE(result.Events("rename").empty());
    }
}

TEST(Setup, TheStartRemovesWhatAnInterruptedSaveLeftBehind) {
    GameDir dir = EmptyDir();
    dir.WriteText(".SOUNDS.CFG.1.tmp", "left by a killed save");
    dir.WriteText(".SOUNDS.CFG.tmp", "left by an older version");
    // Esc at the first list saves nothing, so the two files can only have gone in the program's
    // start, not as part of a new save.
    RunResult result = kvratest::Run(dir, "setup", Script({"Esc"}));
    EXPECT_EQ(result.out, kNotSaved);
    EXPECT_FALSE(dir.Exists(".SOUNDS.CFG.1.tmp"));
    EXPECT_FALSE(dir.Exists(".SOUNDS.CFG.tmp"));
}

// ---- The screen of the first list ---------------------------------------------------------

struct Cell {
    // A string and not a char, as the frame's glyphs take several bytes in UTF-8. The defaults are
    // the bare screen around the box: a blank on background colour 1.
    std::string glyph = " ";
    int attribute = 0x10;
};
using Grid = std::vector<std::vector<Cell>>;

// Columns and rows count from 1, as on the text screen, and the grid from 0. Nothing checks the
// bounds: column - 1 + count must stay within 80.
void Put(Grid& g, int column, int row, const std::string& glyph, int attribute, int count = 1) {
    for (int i = 0; i < count; ++i) g[row - 1][column - 1 + i] = {glyph, attribute};
}
// Fills exactly `width` cells, with blanks after the text and anything longer cut off. It takes
// one byte per cell, so the text must be plain ASCII; frame glyphs go through Put.
void PutString(Grid& g, int column, int row, const std::string& text, int attribute, int width) {
    for (int i = 0; i < width; ++i) {
        Put(g, column + i, row, i < int(text.size()) ? std::string(1, text[i]) : " ", attribute);
    }
}

// The first list as the dialog is meant to draw it, cell by cell.
Grid ExpectedFirstList() {
    Grid g(25, std::vector<Cell>(80));
    PutString(g, 22, 1, "KALVO Sound System v1.0 configuration", 0x13, 37);
    Put(g, 22, 2, "─", 0x13, 37);
    PutString(g, 13, 24, "Use arrows to select, Enter to confirm or Esc to cancel", 0x13, 55);
    Put(g, 7, 4, "▄", 0x1F, 67);
    Put(g, 74, 4, "▄", 0x18);
    Put(g, 7, 5, "█", 0x7F);
    Put(g, 8, 5, " ", 0x7F, 66);
    Put(g, 74, 5, "█", 0x78);
    // The inner frame runs from column 9 to 72, which leaves 62 columns inside, and from row 6 to
    // 21, which leaves the 14 list rows 7 to 20. The attributes differ from edge to edge to give
    // the raised look, so they cannot be merged.
    for (int row = 6; row <= 21; ++row) {
        const bool top = row == 6, bottom = row == 21;
        Put(g, 7, row, "█", 0x7F);
        Put(g, 8, row, " ", 0x7F);
        Put(g, 9, row, top ? "┌" : bottom ? "└" : "│", 0x78);
        Put(g, 10, row, top || bottom ? "─" : " ", bottom ? 0x7F : 0x78, 62);
        Put(g, 72, row, top ? "┐" : bottom ? "┘" : "│", 0x7F);
        Put(g, 73, row, " ", 0x7F);
        Put(g, 74, row, "█", 0x78);
    }
    Put(g, 7, 22, "▀", 0x1F);
    Put(g, 8, 22, "▀", 0x18, 67);

    // Drawn after the box, since later cells replace earlier ones. The title is centred in the 66
    // columns from 8: (66 - 17) / 2 is 24, rounded down, so it starts at column 32.
    PutString(g, 8, 5, "", 0x70, 66);
    PutString(g, 32, 5, "Select Sound Card", 0x70, 17);
    const char* cards[] = {"Gravis UltraSound (GF1 hardware mixing)",
                           "Pro Audio Spectrum",
                           "Pro Audio Spectrum plus",
                           "Pro Audio Spectrum 16",
                           "Windows Sound System (Crystal/Analog CODEC)",
                           "Sound Blaster 1.0 or clone (DSP v1.xx)",
                           "Sound Blaster 1.5 (DSP v2.00)",
                           "Sound Blaster 2.0 (DSP v2.01)",
                           "Sound Blaster Pro (DSP v3.xx)",
                           "Sound Blaster 16 (DSP v4.00+)",
                           "No Sound"};
    // All 14 rows are drawn, though there are only 11 cards: the last three are blank but still
    // carry the list's attribute 0x70. The lit row has the two halves of that attribute swapped,
    // 0x07.
    for (int i = 0; i < 14; ++i) {
        const int attribute = i == 9 ? 0x07 : 0x70;  // the Sound Blaster 16 that was found
        if (i < 11) {
            Put(g, 10, 7 + i, " ", attribute);
            PutString(g, 11, 7 + i, cards[i], attribute, 61);
        } else {
            PutString(g, 10, 7 + i, "", 0x70, 62);
        }
    }
    return g;
}

// A file that cannot be opened gives no lines, so callers check the count before they index.
std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

TEST(SetupScreen, TheFirstListMatchesTheFrameCellByCell) {
    GameDir dir = EmptyDir();
    RunResult result = kvratest::Run(dir, "setup", Script({"shot-text first", "Esc"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Grid expected = ExpectedFirstList();
    const std::vector<std::string> text = ReadLines(dir.File("first"));
    // One shot-text writes two files: the glyphs under the given name, and beside them, in
    // NAME.attr, a hex attribute for each cell.
    const std::vector<std::string> attrs = ReadLines(dir.File("first.attr"));
    ASSERT_EQ(text.size(), 25u);
    ASSERT_EQ(attrs.size(), 25u);
    for (int row = 0; row < 25; ++row) {
        std::string line;
        for (const Cell& cell : expected[row]) line += cell.glyph;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // Trailing blanks are dropped on both sides, so the shot's padding does not matter; the
        // attributes below still cover all 80 columns.
        std::string shown = text[row];
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        EXPECT_EQ(shown, line) << "row " << row + 1;

        std::istringstream values(attrs[row]);
        for (int column = 0; column < 80; ++column) {
            std::string value;
            values >> value;
            EXPECT_EQ(std::stoi(value, nullptr, 16), expected[row][column].attribute)
                << "column " << column + 1 << ", row " << row + 1;
        }
    }
}

// A `shot` in text mode is the text screen's picture: each 8x16 cell in only the two colours
// of its attribute, as the BIOS's text colours show them.
TEST(SetupScreen, AShotInTextModeIsTheTextScreensPicture) {
    GameDir dir = EmptyDir();
    // Written out by hand, because Script would make a key of "shot first.png". No wait stands
    // between the two shots, so the attributes and the picture belong to the same screen.
    RunResult result =
        kvratest::Run(dir, "setup", "wait 20\nshot-text first\nshot first.png\nkey Esc\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Shot picture = ReadShot(dir.File("first.png"));
    // 80 cells of 8 pixels by 25 of 16. The loops below index by these sizes, so a picture of
    // another size must stop the test here.
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 400);
    // Red, green and blue of the 16 text colours on the DAC's scale of 0 to 63. Colour 6 breaks
    // the pattern with its green at 21 instead of 42, which makes it brown.
    static const int kLevels[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    auto colour = [](int c) { return Rgb(kLevels[c][0], kLevels[c][1], kLevels[c][2]); };
    const std::vector<std::string> attrs = ReadLines(dir.File("first.attr"));
    ASSERT_EQ(attrs.size(), 25u);
    int twoColoured = 0, withGlyph = 0;
    for (int row = 0; row < 25; ++row) {
        std::istringstream values(attrs[row]);
        for (int column = 0; column < 80; ++column) {
            std::string value;
            values >> value;
            const int attribute = std::stoi(value, nullptr, 16);
            // The low four bits are the foreground and the next three the background; the top bit
            // is masked off. So 0x78 is colour 8 on colour 7, and 0x1F is 15 on 1.
            const long fg = colour(attribute & 15), bg = colour((attribute >> 4) & 7);
            bool only = true, glyph = false;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const long at = picture.At(column * 8 + x, row * 16 + y);
                    only = only && (at == fg || at == bg);
                    // Where both colours are the same a glyph cannot be seen, so such a cell does
                    // not count as having one.
                    glyph = glyph || (at == fg && fg != bg);
                }
            }
            twoColoured += only;
            withGlyph += glyph;
        }
    }
    // Every cell of the 80 by 25 must pass; a single stray pixel colour makes it 1999.
    EXPECT_EQ(twoColoured, 2000);
    EXPECT_GT(withGlyph, 300);  // the frame and the list are drawn, not only blank cells
}

TEST(SetupScreen, GravisModeListHoldsOnlyTheTwo16BitModes) {
    GameDir dir = EmptyDir();
    // Nine Ups reach the UltraSound, and two Enters take it and its port. The mode list comes
    // next, and Esc there drops both choices.
    RunResult result = kvratest::Run(
        dir, "setup",
        Script(Join({Repeat("Up", 9), {"Enter", "Enter", "shot-text modes", "Esc"}})));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, kNotSaved);
    const std::vector<std::string> text = ReadLines(dir.File("modes"));
    const std::vector<std::string> attrs = ReadLines(dir.File("modes.attr"));
    ASSERT_EQ(text.size(), 25u);
    // The lines count from 0, so text[4] is the title in row 5 and text[6] the first list row, row
    // 7.
    EXPECT_NE(text[4].find("Select output mode"), std::string::npos);
    EXPECT_NE(text[6].find("│ 16-bit mono "), std::string::npos) << text[6];
    EXPECT_NE(text[7].find("│ 16-bit stereo "), std::string::npos) << text[7];
    // The third list row is blank from bar to bar, which shows that the list ends after two modes.
    EXPECT_NE(text[8].find("│" + std::string(62, ' ') + "│"), std::string::npos) << text[8];
    // 16-bit mono is the first choice: its row is lit.
    EXPECT_EQ(attrs[6].substr(9 * 3, 2), "07");
    // Each attribute takes three characters, two hex digits and a space, so column 10, the first
    // inside the frame, starts at 9 * 3 = 27.
    EXPECT_EQ(attrs[7].substr(9 * 3, 2), "70");
}

}  // namespace
