#include "game/startup.h"

#include "game/halloffame.h"
#include "game/intro.h"
#include "game/keys.h"
#include "game/menu.h"
#include "graphics/pictures.h"
#include "graphics/screen.h"
#include "sound/kit.h"
#include "sound/services.h"

volatile uint16_t TickCount = 0;
pc::InterruptHandler SavedTimerVector = nullptr;

const uint8_t NoSoundConfig[14] = {0x04, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0x44, 0xAC, 0x00, 0x00};

namespace {

// Texts in code page 437: 8Eh is the capital A with dots, 84h the small a, 94h the small o.
constexpr const char* kTitle = "Kalvo Valley Reactor Alert\r\n";
constexpr const char* kStartCredit = "Vapor Lynx & Kvarton esitt\x84\x84\r\n";
constexpr const char* kQuitCredit = "Kiitos pelaamisesta! - Vapor Lynx & Kvarton\r\n";
constexpr const char* kNoConfig = "\x8E\x84nikortti tietojasi ei l\x94ydy - Aja SETUP.EXE!\r\n";
constexpr const char* kNoMemory = "\r\nEi ole tarpeeksi perusmuistia pelin ajamiseen!\r\n";

struct DataFile {
    const char* name;
    uint32_t size;
};

// Checked in this order; the sound files only when a card is configured.
constexpr DataFile kPictureFiles[] = {
    {"PICT.1", kBoardPictureSize},       {"PICT.2", kMenuPictureSize},
    {"PICT.3", kCreditsPictureSize},     {"PICT.5", kIntroPictureSize},
    {"PICT.6", kEndPictureSize},         {"PICT.7", kStoryPictureSize},
    {"PICT.8", kSecondStoryPictureSize},
};
constexpr DataFile kSoundFiles[] = {
    {"SND.1", 770},     {"SND.2", 13318},   {"SONG.1", 92148},
    {"SONG.2", 180880}, {"SONG.3", 172688}, {"SONG.4", 89610},
};

bool timerHooked = false;

// Every way out after the timer is hooked puts the vector back, closes the kit and leaves
// the display in text mode; QuitProgram and the completion have done so already, and each
// step here is a no-op then.
void ShutdownMachine() {
    RestoreTimerVector();
    KitClose();
    if (pc::VideoMode() != 3) SetVideoMode(3);
}

// A missing record file is created empty; what it holds is checked later. What an
// interrupted save of it left behind goes first.
void EnsureRecordFile(const char* name) {
    pc::RemoveStaleTemporaries(name);
    pc::FileHandle handle;
    if (pc::FileOpen(name, pc::OpenMode::Read, handle) == 0) {
        pc::FileClose(handle);
        return;
    }
    if (pc::FileCreate(name, handle) == 0) pc::FileClose(handle);
}

void ReportFile(const char* name, const char* verdict) {
    pc::ConsoleWrite("\r\nTIEDOSTO \"");
    pc::ConsoleWrite(name);
    pc::ConsoleWrite("\"");
    pc::ConsoleWrite(verdict);
    pc::ConsoleWrite("\r\n");
    pc::Exit(0);
}

}  // namespace

void TimerTick() {
    TickCount = uint16_t(TickCount + 1);
    pc::OutPort(0x20, 0x20);  // non-specific end of interrupt
}

void RestoreTimerVector() {
    if (!timerHooked) return;
    pc::SetVector(0x1C, SavedTimerVector);
    timerHooked = false;
}

void CheckFile(const char* name, uint32_t size) {
    pc::FileHandle handle;
    if (pc::FileOpen(name, pc::OpenMode::Read, handle) != 0) ReportFile(name, " ON KATEISSA!");
    uint32_t length = 0;
    if (pc::FileSize(handle, length) != 0 || length != size) {
        pc::FileClose(handle);
        ReportFile(name, " ON VAHINGOITTUNUT!");
    }
    pc::FileClose(handle);
}

void CheckDataFiles() {
    pc::FileHandle handle;
    if (pc::FileOpen("SOUNDS.CFG", pc::OpenMode::Read, handle) != 0) {
        pc::ConsoleWrite(kNoConfig);
        pc::Exit(1);
    }
    // A file shorter than 14 bytes cannot equal the no-sound record: the bytes that did not
    // arrive count as different, and loading it into the kit later reports the short file.
    uint8_t config[14] = {};
    std::size_t got = 0;
    pc::FileRead(handle, config, sizeof config, got);
    pc::FileClose(handle);
    CardAvailable = false;
    for (std::size_t i = 0; i < sizeof config; ++i) {
        if (i >= got || config[i] != NoSoundConfig[i]) CardAvailable = true;
    }

    for (const DataFile& file : kPictureFiles) CheckFile(file.name, file.size);
    if (CardAvailable) {
        for (const DataFile& file : kSoundFiles) CheckFile(file.name, file.size);
    }

    if (!AllocatePictureBuffers()) {
        pc::ConsoleWrite(kNoMemory);
        pc::Exit(0);
    }

    EnsureRecordFile("KVRA.HI");
    EnsureRecordFile("KEYS");
    BindPictureFiles();
}

void ReleaseResources() {
    ClosePictureFiles();
    FreePictureBuffers();
    if (CardAvailable) ReleaseSounds();
}

void QuitProgram() {
    SetVideoMode(3);
    pc::ConsoleWrite(kTitle);
    pc::ConsoleWrite(kQuitCredit);
    pc::ConsoleWrite("\r\n");
    ReleaseResources();
    RestoreTimerVector();
    pc::Exit(0);
}

void RunGame() {
    KitReset();
    pc::ConsoleWrite(kTitle);
    pc::ConsoleWrite(kStartCredit);
    CheckDataFiles();
    pc::SetBreakCheck(false);
    LoadHallOfFame();
    LoadKeyLetters();
    pc::Randomize();

    SavedTimerVector = pc::GetVector(0x1C);
    pc::SetVector(0x1C, TimerTick);
    timerHooked = true;
    pc::AddExitProc(ShutdownMachine);

    StartSound();
    FadeOut();
    SetVideoMode(0x13);
    ShowIntro();
    if (CardAvailable) LoadSounds();
    MainMenu();
}
