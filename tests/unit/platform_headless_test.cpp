// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The headless host: the input script's parser, its commands as virtual time passes, the
// screen dumps and the exit statuses 124, 125 and 126.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/hosts/shared/gamepad.h"
#include "platform/machine/backend.h"
#include "platform/machine/script.h"
#include "tests/support/kvratest.h"

using namespace kvratest;
using pc::script::Op;

// A name is matched whatever its case. An ordinary key gives its character and scan code, an
// extended one character 0 and its scan code. "code N" gives a character below 256; above that,
// 256 is taken off and the rest is a scan code, so "code 328" is 328 - 256 = 72, the same as "Up".
TEST(HeadlessScript, KeyNamesGiveDosCodes) {
    struct {
        const char* name;
        int character, scan;
    } const kKeys[] = {
        {"Enter", 13, 28}, {"esc", 27, 1},      {"Space", 32, 57}, {"Backspace", 8, 14},
        {"Tab", 9, 15},    {"Up", 0, 72},       {"DOWN", 0, 80},   {"Left", 0, 75},
        {"Right", 0, 77},  {"Home", 0, 71},     {"End", 0, 79},    {"PgUp", 0, 73},
        {"PgDn", 0, 81},   {"Ins", 0, 82},      {"Del", 0, 83},    {"F1", 0, 59},
        {"F10", 0, 68},    {"F11", 0, 133},     {"F12", 0, 134},   {"a", 'a', 30},
        {"Q", 'Q', 16},    {"#", '#', 4},       {"ä", 0x84, 0},    {"code 65", 65, 30},
        {"code 0", 0, 0},  {"code 328", 0, 72},
    };
    for (const auto& k : kKeys) {
        // Both start at 1 so that a value the parser leaves unwritten fails the rows that expect
        // 0.
        uint8_t character = 1, scan = 1;
        ASSERT_TRUE(pc::script::ParseKey(k.name, character, scan)) << k.name;
        EXPECT_EQ(character, k.character) << k.name;
        EXPECT_EQ(scan, k.scan) << k.name;
    }
    // "code 512" is one past the last extended code, 256 + 255, and "€" has no character in code
    // page 437.
    for (const char* bad : {"", "Enterr", "code", "code 512", "code -1", "ab", "€"}) {
        uint8_t character, scan;
        EXPECT_FALSE(pc::script::ParseKey(bad, character, scan)) << bad;
    }
}

TEST(HeadlessScript, ParsesEveryCommandAndNamesTheBadLine) {
    std::vector<pc::script::Command> commands;
    std::string error;
    // The comment line and the blank line give no command, and a carriage return before the line
    // end is dropped. "type A b" gives three Key commands, one of them for the blank, so the
    // indices used below run ahead of the script's lines: until-dac is commands[5].
    ASSERT_TRUE(
        pc::script::Parse("# start\n"
                          "wait 200   # settle\n"
                          "key Down\r\n"
                          "\n"
                          "type A b\n"
                          "until-dac 16 0 0 63 30000\n"
                          "until-pixel 319 199 7\n"
                          "on-dac 1 63 0 0 key Enter\n"
                          "rules-off\n"
                          "stall 80\n"
                          "shot a.png\n"
                          "shot-text screen\n"
                          // A record's commands, and a pad's.
                          "clock 01:02:03.04\n"
                          "at 12.5\n"
                          "at 3.007 2\n"
                          "close\n"
                          "signal HUP\n"
                          "pad Start\n"
                          "on-dac 1 2 3 4 pad b\n"
                          "plug\n"
                          "unplug\n"
                          "text-hidden\n"
                          // A finger's taps.
                          "tap 319 199\n"
                          "on-dac 1 63 0 0 tap 12 34\n",
                          commands, error))
        << error;
    const Op kOps[] = {Op::Wait,     Op::Key,        Op::Key,   Op::Key,      Op::Key,
                       Op::UntilDac, Op::UntilPixel, Op::OnDac, Op::RulesOff, Op::Stall,
                       Op::Shot,     Op::ShotText,   Op::Clock, Op::At,       Op::At,
                       Op::Close,    Op::Signal,     Op::Pad,   Op::OnDac,    Op::Plug,
                       Op::Unplug,   Op::TextHidden, Op::Tap,   Op::OnDac};
    // This must stop the test on a mismatch, because the lines below index both lists by position.
    ASSERT_EQ(commands.size(), std::size(kOps));
    for (std::size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].op, kOps[i]) << i;
    EXPECT_EQ(commands[0].ms, 200u);
    EXPECT_EQ(commands[3].character, ' ');  // type keeps the blank
    EXPECT_EQ(commands[5].ms, 30000u);
    // An until without a limit of its own gets the default one.
    EXPECT_EQ(commands[6].ms, pc::script::kDefaultUntilMs);
    EXPECT_EQ(commands[7].character, 13);
    EXPECT_EQ(commands[7].red, 63);
    EXPECT_EQ(commands[11].file, "screen");
    EXPECT_EQ(commands[12].clock.hour, 1);
    EXPECT_EQ(commands[12].clock.hundredths, 4);
    // The moment is written in milliseconds with up to three decimals and kept in microseconds:
    // 12.5 is 12500 and 3.007 is 3007. The second number, 0 when left out, is how many key tests
    // must be made there first.
    EXPECT_EQ(commands[13].micros, 12500u);
    EXPECT_EQ(commands[13].looks, 0);
    EXPECT_EQ(commands[14].micros, 3007u);
    EXPECT_EQ(commands[14].looks, 2);
    EXPECT_EQ(commands[16].signal, SIGHUP);
    EXPECT_EQ(commands[17].input, uint8_t(pc::PadInput::Start));
    // A standing rule keeps its action in its own command: the pad and tap flags tell which kind
    // it is, and with neither it types a key. A tap's point is in x and y, as for a plain tap.
    EXPECT_TRUE(commands[18].pad);
    EXPECT_EQ(commands[18].input, uint8_t(pc::PadInput::B));
    EXPECT_EQ(commands[22].x, 319);
    EXPECT_EQ(commands[22].y, 199);
    EXPECT_TRUE(commands[23].tap);
    EXPECT_FALSE(commands[23].pad);
    EXPECT_EQ(commands[23].x, 12);
    EXPECT_EQ(commands[23].y, 34);

    // Several of these are just one past a limit: DAC entry 256, component 64, column 320, row
    // 200, hour 24. Others have a word missing or one too many.
    for (const char* bad : {"wiat 10",
                            "wait",
                            "wait x",
                            "until-dac 256 0 0 0",
                            "until-dac 1 64 0 0",
                            "until-pixel 320 0 1",
                            "on-dac 1 2 3 4 Enter",
                            "key Nope",
                            "shot",
                            "at",
                            "at 1.2345",
                            "at 1.",
                            "at x",
                            "at 5 -1",
                            "clock 24:00:00.00",
                            "clock 12:00",
                            "signal KILL",
                            "signal",
                            "pad Select",
                            "pad",
                            "on-dac 1 2 3 4 pad",
                            "on-dac 1 2 3 4 pad A B",
                            "close now",
                            "tap 320 0",
                            "tap 1",
                            "on-dac 1 2 3 4 tap 5",
                            "on-dac 1 2 3 4 tap 5 200"}) {
        // A good line goes first, so the error has to count lines to name the second.
        EXPECT_FALSE(pc::script::Parse(std::string("wait 1\n") + bad + "\n", commands, error))
            << bad;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
}

TEST(HeadlessScript, KeyNamesReadBackAsTheSameKeystroke) {
    // What a record writes of a keystroke, the script reads back as that keystroke: the
    // character of an ordinary key, the scan code of an extended one.
    for (int c = 1; c < 256; ++c) {
        // Character 0 marks an extended key, so this loop starts at 1. The scan code is not
        // compared afterwards: the name is made with scan 0, but reading "a" back gives 30.
        const std::string name = pc::script::KeyName(uint8_t(c), 0);
        uint8_t character = 0, scan = 0;
        ASSERT_TRUE(pc::script::ParseKey(name, character, scan)) << c << " " << name;
        EXPECT_EQ(character, c) << name;
    }
    for (int s = 0; s < 256; ++s) {
        const std::string name = pc::script::KeyName(0, uint8_t(s));
        // The character starts at 1 here, so the parser has to write the 0 that marks an extended
        // key.
        uint8_t character = 1, scan = 0;
        ASSERT_TRUE(pc::script::ParseKey(name, character, scan)) << s << " " << name;
        EXPECT_EQ(character, 0) << name;
        EXPECT_EQ(scan, s) << name;
    }
    EXPECT_EQ(pc::script::KeyName(13, 28), "Enter");
    EXPECT_EQ(pc::script::KeyName(0, 72), "Up");
    EXPECT_EQ(pc::script::KeyName('#', 4), "#");
    EXPECT_EQ(pc::script::KeyName(0x84, 0), "code 132");
}

namespace {
// Writes to stderr because that is the stream EXPECT_EXIT matches; its place after the host's
// message shows the order of the two.
void SayEnd() {
    std::fputs("exit procedures ran;", stderr);
}
}  // namespace

// The bodies given to EXPECT_EXIT run in a child process, so the machine they boot and the exit
// procedures they add are gone afterwards. What the parent can look at is the exit status, stderr
// and the trace file left in the folder.
TEST(HeadlessExit, TheThreeStatusesRunTheExitProceduresFirst) {
    Folder folder;
    // A read that no key can answer ends at once.
    EXPECT_EXIT(
        {
            BootHeadless("key x\n");
            pc::AddExitProc(&SayEnd);
            pc::ReadKey();
            pc::ReadKey();
        },
        ::testing::ExitedWithCode(125), "^headless: input script exhausted\nexit procedures ran;$");
    // One key, x (120): the second read ended the run without one.
    EXPECT_EQ(Events(folder.Trace(), "key"), std::vector<std::string>{"key 120"});

    // A loop that only tests for keys gets a minute of virtual time.
    EXPECT_EXIT(
        {
            BootHeadless("wait 1000\n");
            while (!pc::KeyPressed()) {
            }
        },
        ::testing::ExitedWithCode(125), "input script exhausted");
    const std::string trace = folder.Trace();
    // The trace ends in a line end, so the search starts before it to find where the last line
    // begins. With a single line nothing is found, and npos + 1 wraps to 0, the start of the text.
    // stoul then reads the time in milliseconds and stops at the blank.
    const unsigned long endMs = std::stoul(trace.substr(trace.rfind('\n', trace.size() - 2) + 1));
    // 1000 ms of script and 60000 ms of grace, with 100 ms to spare for the steps the loop moves
    // in.
    EXPECT_GE(endMs, 61000u);
    EXPECT_LE(endMs, 61100u);

    EXPECT_EXIT(
        {
            BootHeadless("until-dac 5 1 2 3 100\n");
            pc::AddExitProc(&SayEnd);
            pc::Delay(5000);
        },
        ::testing::ExitedWithCode(126),
        "^headless: until timed out: until-dac 5 1 2 3 100\nexit procedures ran;$");
    EXPECT_EQ(Events(folder.Trace(), "exit"), std::vector<std::string>{"exit 126"});
    // The run ends at 100 ms, in the middle of the 5000 ms delay, not when the delay returns.
    EXPECT_EQ(folder.Trace().substr(0, 4), "100 ");

    EXPECT_EXIT(
        {
            BootHeadless("wait 100000\n", "1500");
            pc::AddExitProc(&SayEnd);
            for (;;) pc::WaitRetrace();
        },
        ::testing::ExitedWithCode(124),
        "^headless: time limit of 1500 ms reached\nexit procedures ran;$");
    EXPECT_EQ(folder.Trace(), "1500 exit 124\n");

    // A script that does not parse ends the run in the boot itself, with a status of its own.
    EXPECT_EXIT(BootHeadless("jump 3\n"), ::testing::ExitedWithCode(123),
                "line 1: unknown command");
}

TEST(HeadlessExit, AReadAlreadyWaitingEndsWhenTheScriptRunsOut) {
    // The read begins while the script still waits; when its last command ends, the run
    // ends then (125), not at the time limit (124). A standing rule gives it a minute.
    struct {
        const char* script;
        // The virtual time of the exit. With the standing rule it is 500 + 60000 = 60500, as the
        // rule could still type a key.
        unsigned long endMs;
    } const kCases[] = {
        {"wait 500\n", 500},
        {"key x\nwait 700\n", 700},
        {"on-dac 5 1 2 3 key y\nwait 500\n", 60500},
    };
    for (const auto& c : kCases) {
        Folder folder;
        // The limit of 7200000 ms, two hours, is far beyond the ends expected, so status 124
        // cannot come first.
        EXPECT_EXIT(
            {
                BootHeadless(c.script, "7200000");
                for (;;) pc::ReadKey();
            },
            ::testing::ExitedWithCode(125), "^headless: input script exhausted\n$")
            << c.script;
        const std::string trace = folder.Trace();
        const std::string last = trace.substr(trace.rfind('\n', trace.size() - 2) + 1);
        EXPECT_EQ(std::stoul(last), c.endMs) << c.script;
        EXPECT_EQ(last.substr(last.find(' ')), " exit 125\n") << c.script;
    }
}

// Unlike a fixture that boots in SetUp, this one leaves the boot to the test, because the scripts
// differ.
class Headless : public ::testing::Test {
  protected:
    Folder folder;
};

TEST_F(Headless, WaitsHoldTheScriptNotTheProgram) {
    BootHeadless("wait 100\nkey b\nwait 50\ntype cd\n");
    EXPECT_FALSE(pc::KeyPressed());
    pc::Delay(99);
    EXPECT_FALSE(pc::KeyPressed());
    pc::Delay(1);
    EXPECT_TRUE(pc::KeyPressed());
    // ReadKey waits for the script: the next keys come 50 ms later.
    EXPECT_EQ(pc::ReadKey(), 'b');
    // The clock stands at 100 + 50 = 150 ms after this read. The d comes from the same type
    // command, so reading it needs no more waiting.
    EXPECT_EQ(pc::ReadKey(), 'c');
    EXPECT_EQ(pc::NowMicros(), 150000u);
    EXPECT_EQ(pc::ReadKey(), 'd');
}

TEST_F(Headless, AtWaitsForItsMomentAndTheKeyTestsMadeThere) {
    BootHeadless("at 10.5\nkey a\nat 20 2\nkey b\nwait 1000\n");
    // At 10 ms the moment 10.5 has not come. The next delay passes it and ends at 11 ms, where the
    // read finds the key without moving the clock.
    pc::Delay(10);
    EXPECT_FALSE(pc::KeyPressed());
    pc::Delay(1);
    EXPECT_EQ(pc::ReadKey(), 'a');
    EXPECT_EQ(pc::NowMicros(), 11000u);
    pc::Delay(9);
    // At 20 ms the program tests twice and finds nothing; the third test finds b.
    EXPECT_FALSE(pc::KeyPressed());
    EXPECT_FALSE(pc::KeyPressed());
    EXPECT_TRUE(pc::KeyPressed());
    EXPECT_EQ(pc::ReadKey(), 'b');
    EXPECT_EQ(pc::NowMicros(), 20000u);
}

TEST_F(Headless, ARunRecordedWithTheTextScreenHiddenDoesNotWaitForItsRetraces) {
    BootHeadless("text-hidden\nwait 100000\n");
    pc::WaitRetrace();
    pc::WaitRetrace();
    EXPECT_EQ(pc::NowMicros(), 0u);  // text mode: not shown, not waited for
    pc::SetVideoMode(0x13);
    pc::WaitRetrace();
    // 1000000 / 70 is 14285.7, rounded up.
    EXPECT_EQ(pc::NowMicros(), 14286u);  // the end of the first frame
}

TEST_F(Headless, UntilsAndStandingRulesFollowTheScreen) {
    BootHeadless(
        "until-dac 5 1 2 3 1000\nkey x\n"
        "until-pixel 10 20 9\nkey y\n"
        "on-dac 7 63 0 0 key r\nwait 10000\n");
    pc::Delay(50);
    EXPECT_FALSE(pc::KeyPressed());
    // Port 3C8 selects the DAC entry, and three writes to 3C9 fill it. The third completes the
    // colour the script waits for, so x arrives with the clock still at 50 ms.
    pc::OutPort(0x3C8, 5);
    for (uint8_t v : {1, 2, 3}) pc::OutPort(0x3C9, v);
    EXPECT_EQ(pc::ReadKey(), 'x');
    EXPECT_EQ(pc::NowMicros(), 50000u);
    // Row 20, column 10 of a screen 320 bytes wide: offset 6410.
    pc::GraphicsMemory()[20 * 320 + 10] = 9;
    EXPECT_EQ(pc::ReadKey(), 'y');
    // The rule fires each time entry 7 becomes red, not while it stays red.
    auto setRed = [](uint8_t red) {
        pc::OutPort(0x3C8, 7);
        for (uint8_t v : {red, uint8_t(0), uint8_t(0)}) pc::OutPort(0x3C9, v);
    };
    setRed(63);
    setRed(63);
    // The first setRed typed this r; the second left the entry as it was and typed nothing. Going
    // to 10 and back to 63 makes it become red again.
    EXPECT_EQ(pc::ReadKey(), 'r');
    EXPECT_FALSE(pc::KeyPressed());
    setRed(10);
    setRed(63);
    EXPECT_EQ(pc::ReadKey(), 'r');
}

TEST_F(Headless, ScriptKeysFillTheBiosBufferOfFifteen) {
    BootHeadless("type abcdefghijklmnopqrst\nwait 1000\n");
    std::string got;
    while (pc::KeyPressed()) got += char(pc::ReadKey());
    // Of the twenty letters the first fifteen are kept, and p to t are dropped and traced.
    EXPECT_EQ(got, "abcdefghijklmno");
    EXPECT_EQ(Events(folder.Trace(), "key-dropped").size(), 5u);
}

TEST_F(Headless, StallMakesTheNextCallLate) {
    BootHeadless("wait 10\nstall 500\nwait 10000\n");
    pc::Delay(10);
    const uint64_t before = pc::NowMicros();
    // This call takes the whole stall upon itself, though a key test alone would take no time
    // here.
    pc::KeyPressed();
    EXPECT_EQ(pc::NowMicros() - before, 500000u);
    pc::Delay(0);  // only the one call was late
    EXPECT_EQ(pc::NowMicros() - before, 500000u);
}

TEST_F(Headless, ScreenDumpsShowGraphicsThroughTheDacAndTheTextScreen) {
    BootHeadless("wait 5\nshot-text text\nuntil-pixel 0 0 200\nshot pic.png\nwait 1000\n");
    // ConsoleWrite also writes to stdout, so descriptor 1 is sent to /dev/null meanwhile. The
    // flushes before and after keep buffered text on its own side of the switch.
    fflush(stdout);
    const int saved = dup(1);
    freopen("/dev/null", "w", stdout);
    pc::ConsoleTextColour(12);
    pc::ConsoleWrite("Kalvo \xC9\r\n");
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    pc::Delay(10);
    const std::string text = ReadFile("text");
    EXPECT_EQ(text.substr(0, text.find('\n')), "Kalvo ╔");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    const std::string attr = ReadFile("text.attr");
    // Seven characters in colour 12 (0C), then the default 07 of an untouched cell.
    EXPECT_EQ(attr.substr(0, 24), "0C 0C 0C 0C 0C 0C 0C 07 ");
    // 80 cells of three characters, the line end standing in place of the last blank: 239.
    EXPECT_EQ(attr.find('\n'), 80u * 3 - 1);

    // The mode set clears the display and loads the default colours, so it has to come before the
    // writes to entry 200 and the pixels.
    pc::SetVideoMode(0x13);
    pc::OutPort(0x3C8, 200);
    for (uint8_t v : {63, 32, 1}) pc::OutPort(0x3C9, v);
    pc::GraphicsMemory()[319] = 15;
    pc::GraphicsMemory()[0] = 200;
    // The script is still held at its until-pixel; this delay lets it see colour 200 at the top
    // left and take the shot.
    pc::Delay(10);
    int w, h, n;
    uint8_t* png = stbi_load("pic.png", &w, &h, &n, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // Six-bit components are stretched to the full eight bits: 63 becomes 255 and 32 becomes 130,
    // where plain multiplying by four would give 252 and 128.
    EXPECT_EQ(std::vector<int>(png, png + 3), (std::vector<int>{255, 130, 4}));
    // The last pixel of the top row has colour 15, white by default; the pixel checked next was
    // never written and is black.
    EXPECT_EQ(std::vector<int>(png + 3 * 319, png + 3 * 320), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(std::vector<int>(png + 3, png + 6), (std::vector<int>{0, 0, 0}));
    stbi_image_free(png);
}

TEST_F(Headless, FlushesOfTheKeyboardTakeNoTimeButALoopOfKeyTestsDoes) {
    BootHeadless("wait 10000\n");
    // Two flushes and a key test, as the game makes between the countdown's last tick and
    // its first lamp, and many more: as on a PC, no time passes.
    for (int i = 0; i < 256; ++i) EXPECT_FALSE(pc::KeyPressed());
    EXPECT_EQ(pc::NowMicros(), 0u);
    // A longer run is a loop waiting for a key: time moves on, a millisecond a test.
    EXPECT_FALSE(pc::KeyPressed());
    // The 257th test in a row is the first to move the clock, by a millisecond at most.
    EXPECT_GT(pc::NowMicros(), 0u);
    EXPECT_LE(pc::NowMicros(), 1000u);
}
