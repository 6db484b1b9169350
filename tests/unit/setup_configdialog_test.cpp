// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The configuration dialog's number reading, and its list and entry box driven by keys on
// a fresh headless machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/machine/backend.h"
#include "platform/pc.h"
#include "setup/configdialog.h"
#include "tests/support/kvratest.h"

namespace {

using kvratest::AttrAt;
using kvratest::CharAt;
using kvratest::RowText;

class Screen : public ::testing::Test {
  protected:
    // A fresh headless machine whose keyboard gets `keys` (script key names), one every few
    // milliseconds so that the 15-key buffer never overflows.
    void Boot(const std::vector<std::string>& keys = {}) {
        std::string script;
        for (const std::string& key : keys) script += "key " + key + "\nwait 5\n";
        // A test may boot again with other keys: the script of the last boot goes first.
        RemoveScript();
        std::string path = kvratest::TempTemplate("kvra-setup-keys");
        const int fd = mkstemp(path.data());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, script.data(), script.size()), ssize_t(script.size()));
        close(fd);
        scriptPath_ = path;
        setenv("KVRA_HOST", "headless", 1);
        setenv("KVRA_KEYS", path.c_str(), 1);
        unsetenv("KVRA_TRACE");
        pc::Boot(pc::Program::Setup);
    }
    void SetUp() override { Boot(); }
    void TearDown() override { RemoveScript(); }
    void RemoveScript() {
        if (!scriptPath_.empty()) std::remove(scriptPath_.c_str());
        scriptPath_.clear();
    }

    std::string scriptPath_;
};

TEST(Numbers, HexAndDecimalTexts) {
    struct Case {
        const char* text;
        bool hex;
        bool valid;
        uint16_t value;
    } cases[] = {
        {"2a0", true, true, 0x2A0},    {"2A0", true, true, 0x2A0}, {"fFf", true, true, 0xFFF},
        {"220", true, true, 0x220},    {"2g0", true, false, 0},    {"G", true, false, 0},
        {"", true, false, 0},          {" 22", true, false, 0},    {"-1", true, false, 0},
        {"65535", false, true, 65535}, {"65536", false, false, 0}, {"99999", false, false, 0},
        {"22050", false, true, 22050}, {"00044", false, true, 44}, {"2a", false, false, 0},
        {"", false, false, 0},         {"8000 ", false, false, 0}, {"0", false, true, 0},
    };
    for (const Case& c : cases) {
        uint16_t value = 12345;
        const bool valid = c.hex ? ParseHex(c.text, value) : ParseDecimal(c.text, value);
        EXPECT_EQ(valid, c.valid) << '"' << c.text << '"' << (c.hex ? " hex" : " decimal");
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

const char* const kTwenty[] = {"e0",  "e1",  "e2",  "e3",  "e4",  "e5",  "e6",
                               "e7",  "e8",  "e9",  "e10", "e11", "e12", "e13",
                               "e14", "e15", "e16", "e17", "e18", "e19"};

// The entry index shown on list row 7 + i, or -1 for an empty row, and which row is lit.
int ShownEntry(int i) {
    const std::string s = RowText(11, 7 + i, 3);
    if (s[0] != 'e') return -1;
    return std::atoi(s.c_str() + 1);
}
int LitRow() {
    int lit = -1;
    for (int i = 0; i < 14; ++i) {
        if (AttrAt(10, 7 + i) == 0x07) {
            EXPECT_EQ(lit, -1) << "two rows lit";
            lit = i;
        }
    }
    return lit;
}

TEST_F(Screen, ListScrollsSoThatTheChoiceStaysInSight) {
    std::vector<std::string> keys(14, "Down");
    keys.push_back("Enter");
    Boot(keys);
    DrawConfigScreen();
    EXPECT_EQ(SelectFromList("Twenty", kTwenty, 20, 0), 14);
    // Going below the last row moved the top by one: entries 1 to 14, the last one lit.
    EXPECT_EQ(ShownEntry(0), 1);
    EXPECT_EQ(ShownEntry(13), 14);
    EXPECT_EQ(LitRow(), 13);
}

TEST_F(Screen, ListScrollsBackUpWithTheChoice) {
    // From the first choice 15 the list still starts at entry 0; going down to 17 moves
    // the top to 4, and going up past it brings the top along: up to 3, the first row.
    std::vector<std::string> keys = {"Down", "Down"};
    for (int i = 0; i < 14; ++i) keys.push_back("Up");
    keys.push_back("Enter");
    Boot(keys);
    DrawConfigScreen();
    EXPECT_EQ(SelectFromList("Twenty", kTwenty, 20, 15), 3);
    EXPECT_EQ(ShownEntry(0), 3);
    EXPECT_EQ(ShownEntry(13), 16);
    EXPECT_EQ(LitRow(), 0);
}

TEST_F(Screen, ListEndsStayPutAndOtherKeysDoNothing) {
    struct Case {
        std::vector<std::string> keys;
        int count, first, result;
    } cases[] = {
        {{"Up", "Enter"}, 5, 0, 0},
        {{"Down", "Down", "Enter"}, 5, 4, 4},
        {{"Left", "Right", "x", "Space", "Home", "PgDn", "Enter"}, 5, 2, 2},
        {{"Down", "Esc"}, 5, 0, -1},
        {{"Enter"}, 5, 9, 0},  // a first choice outside the list starts at entry 0
    };
    for (const Case& c : cases) {
        Boot(c.keys);
        DrawConfigScreen();
        EXPECT_EQ(SelectFromList("Five", kTwenty, c.count, c.first), c.result)
            << c.keys.front() << " from " << c.first;
    }
}

TEST_F(Screen, ListDrawsItsTitleCentredAndClearsTheRowsBelowItsEntries) {
    Boot({"Enter"});
    DrawConfigScreen();
    pc::PutText(8, 5, "a longer title that was here before", 0x70, 40);
    EXPECT_EQ(SelectFromList("Title", kTwenty, 3, 1), 1);
    EXPECT_EQ(RowText(8, 5, 66), std::string(30, ' ') + "Title" + std::string(31, ' '));
    EXPECT_EQ(CharAt(38, 5), 'T');  // column 40 - 5 / 2
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(ShownEntry(i), i < 3 ? i : -1) << i;
        EXPECT_EQ(AttrAt(10, 7 + i), i == 1 ? 0x07 : 0x70) << i;
        EXPECT_EQ(AttrAt(71, 7 + i), i == 1 ? 0x07 : 0x70) << i;
        EXPECT_EQ(RowText(10, 7 + i, 1), " ");
    }
    EXPECT_EQ(CharAt(72, 7), 0xB3);  // the frame is left alone
}

TEST_F(Screen, EntryBoxEditing) {
    struct Case {
        std::vector<std::string> keys;
        int maximum;
        int result;
        const char* text;
    } cases[] = {
        {{"Backspace", "Backspace", "2", "a", "0", "Enter"}, 3, 1, "2a0"},
        {{"2", "a", "0", "f", "Enter"}, 3, 1, "2a0"},
        {{"1", "2", "Backspace", "3", "Enter"}, 5, 1, "13"},
        {{"Up", "Left", "Del", "F1", "Tab", "7", "Enter"}, 5, 1, "7"},
        {{"Enter"}, 5, 1, ""},
        {{"4", "4", "Esc"}, 5, 0, nullptr},
    };
    for (const Case& c : cases) {
        Boot(c.keys);
        DrawConfigScreen();
        std::string text = "old";
        EXPECT_EQ(EnterValue("Enter Mixing Rate (in DECIMAL)", c.maximum, text), c.result)
            << c.keys.front();
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        uint8_t column, row;
        pc::CursorPosition(column, row);
        EXPECT_EQ(row, 25) << "the cursor is hidden again";
    }
}

TEST_F(Screen, EntryBoxIsDrawnAroundItsPrompt) {
    Boot({"4", "2", "Enter"});
    DrawConfigScreen();
    std::string text;
    const char* prompt = "Enter Mixing Rate (in DECIMAL)";  // 30 characters
    ASSERT_EQ(EnterValue(prompt, 5, text), 1);
    const int x = 40 - 33 / 2;  // 24; the box covers columns 24 to 57
    struct Cell {
        int column, row;
        uint8_t character, attribute;
    } cells[] = {
        {x, 10, 0xDB, 0x3B},      {x + 1, 10, 0xDF, 0x3B},  {x + 32, 10, 0xDF, 0x3B},
        {x + 33, 10, 0xDB, 0x38}, {x, 11, 0xDB, 0x3B},      {x + 1, 11, ' ', 0x3B},
        {x + 2, 11, 'E', 0x30},   {x + 31, 11, ')', 0x30},  {x + 32, 11, ' ', 0x38},
        {x + 33, 11, 0xDB, 0x38}, {x + 2, 12, 0xDA, 0x38},  {x + 3, 12, 0xC4, 0x38},
        {x + 30, 12, 0xC4, 0x38}, {x + 31, 12, 0xBF, 0x3B}, {x + 32, 12, ' ', 0x3B},
        {x + 2, 13, 0xB3, 0x38},  {x + 3, 13, '4', 0x30},   {x + 4, 13, '2', 0x30},
        {x + 5, 13, ' ', 0x30},   {x + 30, 13, ' ', 0x30},  {x + 31, 13, 0xB3, 0x3B},
        {x + 2, 14, 0xC0, 0x38},  {x + 3, 14, 0xC4, 0x3B},  {x + 31, 14, 0xD9, 0x3B},
        {x + 33, 14, 0xDB, 0x38}, {x, 15, 0xDB, 0x3B},      {x + 1, 15, 0xDC, 0x38},
        {x + 32, 15, 0xDC, 0x38}, {x + 33, 15, 0xDB, 0x38},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(CharAt(c.column, c.row), c.character) << c.column << "," << c.row;
        EXPECT_EQ(AttrAt(c.column, c.row), c.attribute) << c.column << "," << c.row;
    }
    // Nothing outside the box changed: the list frame's inside on both sides.
    for (int row = 10; row <= 15; ++row) {
        EXPECT_EQ(AttrAt(x - 1, row), 0x78) << row;
        EXPECT_EQ(AttrAt(x + 34, row), 0x78) << row;
    }
    EXPECT_EQ(RowText(x + 2, 11, 30), prompt);
}

}  // namespace
