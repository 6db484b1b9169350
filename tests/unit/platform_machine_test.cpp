// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The machine core on the headless host: DAC ports, BIOS mode set, retrace, timer ticks,
// keyboard buffer, random numbers, console and exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/machine/backend.h"
#include "platform/machine/cp437.h"
#include "platform/machine/machine.h"
#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

void Entry(uint8_t index, uint8_t rgb[3]) {
    pc::OutPort(0x3C7, index);
    for (int i = 0; i < 3; ++i) rgb[i] = pc::InPort(0x3C9);
}

std::string EntryText(uint8_t index) {
    uint8_t c[3];
    Entry(index, c);
    return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

class Machine : public ::testing::Test {
  protected:
    void SetUp() override { BootHeadless("wait 100000000\n"); }
    Folder folder;
};

int ticks = 0;
void CountTick() {
    ++ticks;
}

// What a press and a tick see of the wait they arrive in.
std::vector<bool> pressesInRetraceWait;
void NotePress(int, int) {
    pressesInRetraceWait.push_back(pc::InRetraceWait());
}
bool tickSawRetraceWait = false;
void TickInWait() {
    ++ticks;
    tickSawRetraceWait |= pc::InRetraceWait();
}

}  // namespace

TEST_F(Machine, DacEntryChangesOnlyWithItsThirdComponentAndIndexWraps) {
    pc::OutPort(0x3C8, 254);
    // 254 and 255 whole, 0 whole after the wrap, then two components of entry 1.
    const uint8_t run[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 60, 61};
    for (uint8_t v : run) pc::OutPort(0x3C9, v);
    EXPECT_EQ(EntryText(254), "1 2 3");
    EXPECT_EQ(EntryText(255), "4 5 6");
    EXPECT_EQ(EntryText(0), "7 8 9");
    EXPECT_EQ(EntryText(1), "0 0 42");  // unchanged: its third component never came
    // A new write index drops the half-written entry: the next byte starts entry 2 afresh.
    pc::OutPort(0x3C8, 2);
    for (uint8_t v : {10, 11, 12}) pc::OutPort(0x3C9, v);
    EXPECT_EQ(EntryText(1), "0 0 42");
    EXPECT_EQ(EntryText(2), "10 11 12");
    // Reading moves on by itself too, over the wrap.
    pc::OutPort(0x3C7, 255);
    uint8_t got[6];
    for (uint8_t& v : got) v = pc::InPort(0x3C9);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 6), (std::vector<uint8_t>{4, 5, 6, 7, 8, 9}));
    // Only six bits reach the DAC.
    pc::OutPort(0x3C8, 3);
    for (uint8_t v : {0xFF, 0x40, 0x3F}) pc::OutPort(0x3C9, v);
    EXPECT_EQ(EntryText(3), "63 0 63");
}

TEST_F(Machine, ModeSetLoadsTheDefaultColoursAndClearsTheDisplay) {
    pc::GraphicsMemory()[65535] = 9;
    pc::SetVideoMode(0x13);
    EXPECT_EQ(pc::VideoMode(), 0x13);
    EXPECT_EQ(pc::GraphicsMemory()[65535], 0);
    struct {
        uint8_t index;
        const char* rgb;
    } const kMode13[] = {{0, "0 0 0"},     {6, "42 21 0"},   {15, "63 63 63"},  {16, "0 0 0"},
                         {23, "24 24 24"}, {31, "63 63 63"}, {32, "0 0 63"},    {40, "63 0 0"},
                         {44, "63 63 0"},  {48, "0 63 0"},   {55, "0 16 63"},   {56, "31 31 63"},
                         {104, "0 0 28"},  {176, "0 0 16"},  {247, "11 12 16"}, {248, "0 0 0"}};
    for (const auto& c : kMode13) EXPECT_EQ(EntryText(c.index), c.rgb) << int(c.index);

    pc::TextMemory()[0] = 'X';
    pc::SetVideoMode(3);
    EXPECT_EQ(pc::TextMemory()[0], ' ');
    EXPECT_EQ(pc::TextMemory()[1], 0x07);
    // The 16 text colours where the attribute controller finds them.
    struct {
        uint8_t colour;
        const char* rgb;
    } const kText[] = {{1, "0 0 42"},   {6, "42 21 0"},   {7, "42 42 42"},
                       {8, "21 21 21"}, {12, "63 21 21"}, {15, "63 63 63"}};
    for (const auto& c : kText) {
        EXPECT_EQ(EntryText(pc::TextColourDacIndex(c.colour)), c.rgb) << int(c.colour);
    }
}

TEST_F(Machine, RetraceWaitEndsWithTheCurrentRetraceOrTheNext) {
    pc::WaitRetrace();
    const uint64_t frameEnd = pc::NowMicros();
    EXPECT_EQ(pc::InPort(0x3DA) & 8, 0);
    // Outside a retrace: the end of the next one, a whole frame later.
    pc::WaitRetrace();
    EXPECT_NEAR(double(pc::NowMicros() - frameEnd), 1e6 / 70, 1.0);
    // Inside one (the last 1.4 ms of the frame): the end of that same retrace.
    const uint64_t start = pc::NowMicros();
    pc::Delay(13);
    EXPECT_EQ(pc::InPort(0x3DA) & 8, 8);
    pc::WaitRetrace();
    EXPECT_NEAR(double(pc::NowMicros() - start), 1e6 / 70, 1.0);
    // The hardware way, polling the status bit, ends at the same moments and, headless,
    // without standing still in time.
    for (unsigned ms : {0u, 13u}) {
        pc::Delay(ms);
        const uint64_t polled = pc::NowMicros();
        while (!(pc::InPort(0x3DA) & 8)) {
        }
        while (pc::InPort(0x3DA) & 8) {
        }
        EXPECT_EQ(pc::NowMicros(), pc::FrameEndMicros(polled)) << ms;
    }
    // 70 frames are a second.
    const uint64_t before = pc::NowMicros();
    for (int i = 0; i < 70; ++i) pc::WaitRetrace();
    EXPECT_NEAR(double(pc::NowMicros() - before), 1e6, 2.0);
}

// A host may end a retrace wait at its own frame: not while a tone sounds (its switchings
// are placed by the clock), and a tick's handler is not in the program's retrace wait.
TEST_F(Machine, ARetraceWaitIsTheHostsToEndAtItsFrameButNotWhileAToneSounds) {
    BootHeadless("wait 120\ntap 10 10\nwait 40\ntap 10 10\nwait 100000000\n");
    pc::SetVideoMode(0x13);
    pc::SetPointerHandler(NotePress);
    pc::SetVector(0x1C, &TickInWait);
    pressesInRetraceWait.clear();
    ticks = 0;
    tickSawRetraceWait = false;
    for (int i = 0; i < 200 && pressesInRetraceWait.empty(); ++i) pc::WaitRetrace();
    pc::Sound(440);
    for (int i = 0; i < 100 && pressesInRetraceWait.size() < 2; ++i) pc::WaitRetrace();
    pc::NoSound();
    EXPECT_EQ(pressesInRetraceWait, (std::vector<bool>{true, false}));
    EXPECT_FALSE(pc::InRetraceWait());
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(tickSawRetraceWait);
    pc::SetVector(0x1C, nullptr);
}

TEST_F(Machine, TicksReachTheInstalledHandlerAtTheTimersRate) {
    const pc::InterruptHandler bios = pc::GetVector(0x1C);
    ASSERT_NE(bios, nullptr);
    pc::SetVector(0x1C, &CountTick);
    EXPECT_EQ(pc::GetVector(0x1C), &CountTick);
    ticks = 0;
    const uint64_t t0 = pc::NowMicros();
    pc::Delay(100000);
    // 100 s at 1193182/65536 Hz is 1820.65 ticks.
    EXPECT_GE(ticks, 1820);
    EXPECT_LE(ticks, 1821);
    // Halt returns right after the next tick has been serviced.
    ticks = 0;
    const uint64_t due = pc::NextTickMicros();
    pc::Halt();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(pc::NowMicros(), due);
    // A pass that overruns sees several ticks at once, as a slow PC did.
    ticks = 0;
    pc::Delay(200);
    EXPECT_GE(ticks, 3);
    pc::SetVector(0x1C, bios);
    ticks = 0;
    pc::Delay(1000);
    EXPECT_EQ(ticks, 0);
    EXPECT_GT(pc::NowMicros(), t0);
    const std::string trace = folder.Trace();
    EXPECT_NE(trace.find(" vector 1C program\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" vector 1C default\n"), std::string::npos) << trace;
}

TEST_F(Machine, KeyboardBufferHoldsFifteenKeystrokesAndExtendedKeysReadAsTwoCodes) {
    EXPECT_FALSE(pc::KeyPressed());
    for (int i = 0; i < 14; ++i) EXPECT_TRUE(pc::PushKeystroke(uint8_t('a' + i), 0));
    EXPECT_TRUE(pc::PushKeystroke(0, 72));    // the 15th
    EXPECT_FALSE(pc::PushKeystroke('z', 0));  // a full buffer drops it
    for (int i = 0; i < 14; ++i) EXPECT_EQ(pc::ReadKey(), 'a' + i);
    EXPECT_TRUE(pc::KeyPressed());
    EXPECT_EQ(pc::ReadKey(), 0);
    EXPECT_TRUE(pc::KeyPressed());  // the second code waits
    EXPECT_EQ(pc::ReadKey(), 72);
    EXPECT_FALSE(pc::KeyPressed());
    const auto keys = Events(folder.Trace(), "key");
    ASSERT_EQ(keys.size(), 16u);
    EXPECT_EQ(keys[13], "key 110");
    EXPECT_EQ(keys[14], "key 0");
    EXPECT_EQ(keys[15], "key 72");
}

TEST_F(Machine, RandomFollowsTheRunTimeLibrarysSequence) {
    pc::SetRandSeed(12345);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i) got.push_back(pc::Random(1000));
    EXPECT_EQ(got, (std::vector<int>{385, 289, 79, 553, 633, 341, 439, 79}));
    EXPECT_EQ(pc::RandSeed(), 340655249u);
    pc::SetRandSeed(0);
    EXPECT_EQ(pc::Random(100), 0);  // seed 1
    EXPECT_EQ(pc::Random(100), 3);  // seed 134775814
    EXPECT_EQ(pc::Random(0), 0);
    for (int i = 0; i < 1000; ++i) ASSERT_LT(pc::Random(7), 7);
}

TEST(MachineClock, RandomizeSeedsFromTheTimeOfDay) {
    Folder folder;
    BootHeadless("", nullptr, "01:02:03.04");
    pc::Randomize();
    EXPECT_EQ(pc::RandSeed(), 0x01020304u);
    pc::Delay(1500);
    const pc::TimeOfDay t = pc::GetTime();
    EXPECT_EQ(t.second, 4);
    EXPECT_EQ(t.hundredths, 54);
}

TEST_F(Machine, ConsoleWritesUtf8AndTheTextScreen) {
    fflush(stdout);
    const int saved = dup(1);
    FILE* out = std::fopen("out", "w+");
    dup2(fileno(out), 1);
    pc::ConsoleTextColour(12);
    pc::ConsoleWrite("\x8E\x84nikortti \xC9\xCD\xBB\r\n\a");
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::fclose(out);
    EXPECT_EQ(ReadFile("out"),
              "Ää"
              "nikortti ╔═╗\r\n\a");  // not a terminal: no colour codes
    const uint8_t* text = pc::TextMemory();
    EXPECT_EQ(text[0], 0x8E);
    EXPECT_EQ(text[1], 12);
    EXPECT_EQ(text[2 * 13], 0xBB);
    uint8_t column, row;
    pc::CursorPosition(column, row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 1);
}

TEST(MessageWindow, ShowsTheConsolesWordsAsLinesWithoutItsControls) {
    struct Case {
        const char* what;
        const char* console;  // code page 437
        const char* shown;    // UTF-8
    } const kCases[] = {
        {"a missing file", "\r\nTIEDOSTO \"PICT.3\" ON KATEISSA!\r\n",
         "TIEDOSTO \"PICT.3\" ON KATEISSA!"},
        {"no sound configuration", "\x8E\x84nikortti tietojasi ei l\x94ydy - Aja SETUP.EXE!\r\n",
         "Äänikortti tietojasi ei löydy - Aja SETUP.EXE!"},
        {"two lines and a bell", "\r\nK.V.R.A ei voi\r\najuria (esim. EMM386).\x07\r\n",
         "K.V.R.A ei voi\najuria (esim. EMM386)."},
        {"a tab", "a\tb\r\n", "a b"},
        {"nothing but line ends", "\r\n\r\n \x07", ""},
    };
    for (const Case& c : kCases) EXPECT_EQ(pc::MessageWindowText(c.console), c.shown) << c.what;
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndComesBack) {
    for (int c = 32; c < 256; ++c) {
        std::string_view glyph = pc::Cp437ToUtf8(uint8_t(c));
        std::size_t pos = 0;
        const uint32_t cp = pc::NextCodePoint(glyph, pos);
        EXPECT_EQ(pos, glyph.size());
        EXPECT_EQ(pc::Cp437FromUnicode(cp), c) << c;
    }
    EXPECT_EQ(pc::Utf8ToCp437("Kävijä ö €"), "K\x84vij\x84 \x94 ?");
}

namespace {
void FirstProc() {
    std::fputs("first;", stderr);
}
void SecondProc() {
    std::fputs("second;", stderr);
}
void EndingProc() {
    std::fputs("ending;", stderr);
    pc::Exit(3);
}
}  // namespace

TEST(MachineExit, ExitProceduresRunLastInFirstOutOnceEachOnEveryWayOut) {
    Folder folder;
    EXPECT_EXIT(
        {
            BootHeadless("");
            pc::AddExitProc(&FirstProc);
            pc::AddExitProc(&SecondProc);
            pc::Exit(7);
        },
        ::testing::ExitedWithCode(7), "^second;first;$");
    EXPECT_NE(folder.Trace().find(" exit 7\n"), std::string::npos);

    // One that ends the program itself: the rest still run, none twice, its code stands.
    EXPECT_EXIT(
        {
            BootHeadless("");
            pc::AddExitProc(&FirstProc);
            pc::AddExitProc(&EndingProc);
            pc::AddExitProc(&SecondProc);
            pc::Exit(0);
        },
        ::testing::ExitedWithCode(3), "^second;ending;first;$");

    EXPECT_EXIT(
        {
            BootHeadless("");
            pc::AddExitProc(&FirstProc);
            std::freopen("out", "w", stdout);
            pc::RuntimeError(101, "0000:1234");
        },
        ::testing::ExitedWithCode(101), "^first;$");
    EXPECT_EQ(ReadFile("out"), "Runtime error 101 at 0000:1234.\r\n");

    // A signal is acted on at the next platform call, through the exit procedures, and
    // the exit code tells which it was.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                BootHeadless("");
                pc::AddExitProc(&FirstProc);
                raise(signal);
                pc::Delay(1);
                std::fputs("not reached", stderr);
            },
            ::testing::ExitedWithCode(128 + signal), "^first;$")
            << strsignal(signal);
    }

    // The same request twice before the program acts on it (timeout(1) signals the program
    // and then its group; a session's end sends SIGHUP and SIGTERM together) is one request:
    // the exit procedures still run, and the first signal's code stands.
    EXPECT_EXIT(
        {
            BootHeadless("");
            pc::AddExitProc(&FirstProc);
            raise(SIGHUP);
            raise(SIGTERM);
            raise(SIGTERM);
            pc::Delay(1);
            std::fputs("not reached", stderr);
        },
        ::testing::ExitedWithCode(128 + SIGHUP), "^first;$");
    // One that comes after the first has waited its grace, unanswered, ends a program that
    // seems stuck at once.
    EXPECT_EXIT(
        {
            BootHeadless("");
            pc::AddExitProc(&FirstProc);
            raise(SIGTERM);
            sleep(3);
            raise(SIGTERM);
            std::fputs("not reached", stderr);
        },
        ::testing::KilledBySignal(SIGTERM), "^$");
}
