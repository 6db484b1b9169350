// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The stand-in PC: the machine, BIOS and DOS services that the game and the setup program
// were written against, and nothing more. The programs see graphics and text memory, the
// VGA DAC through its ports, the vertical retrace, the BIOS mode set and cursor, the timer
// vector and its tick, the BIOS keyboard buffer in DOS key codes, millisecond delays, the
// PC speaker, the console, files in the current directory, the run-time library's random
// numbers and I/O error report, and program exit with exit procedures.
//
// Owns: the machine state (memories, DAC, vectors, keyboard buffer, clock), kept in
// platform/machine/; the host it is shown on is one of the host table's
// (platform/hosts/). Used by: graphics/, sound/, game/, setup/, tools/.
//
// Time passes, and timer ticks reach the installed INT 1Ch handler, only inside the calls of
// this header (every wait, key test, key read, delay, retrace wait, port read): one handler
// call for each tick that has fallen due, all on the program's one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// ---- The machine's facts -----------------------------------------------------------------

// Mode 13h's picture, 320x200 pixels of 256 colours, and the text mode's screen, 80x25
// cells; the BIOS numbers of the two modes.
constexpr int kGraphicsWidth = 320, kGraphicsHeight = 200;
constexpr int kTextColumns = 80, kTextRows = 25;
constexpr uint8_t kGraphicsMode = 0x13, kTextMode = 3;
// The interrupt that the system timer's tick calls for the program: INT 1Ch.
constexpr uint8_t kTimerTickVector = 0x1C;

// The ports: the DAC's read index, write index and data (an entry changes only when its
// third component arrives; then the index moves on by itself), the interrupt controller
// (end of interrupt, accepted and ignored) and the input status register (bit 3: retrace
// in progress).
constexpr uint16_t kDacReadIndexPort = 0x3C7, kDacWriteIndexPort = 0x3C8, kDacDataPort = 0x3C9;
constexpr uint16_t kInterruptControllerPort = 0x20, kInputStatusPort = 0x3DA;
constexpr uint8_t kEndOfInterrupt = 0x20;  // the non-specific end of interrupt
constexpr uint8_t kRetraceBit = 0x08;      // of the input status register

// The headless host's own exit statuses (its contract, see the README): a script or a
// variable that cannot be used, the time limit of KVRA_LIMIT_MS passed, a key awaited that
// the script can never give, an until that ran out of time.
constexpr int kHeadlessRefused = 123, kHeadlessTimeLimit = 124, kHeadlessScriptExhausted = 125,
              kHeadlessUntilTimedOut = 126;

// ---- Power on and exit -----------------------------------------------------------------

enum class Program { Game, Setup };

// Starts the machine: takes the command line (--help, --version and the window's options
// end or shape the host, never the program), picks the host from KVRA_HOST (without it the
// window for the game; for setup the window where there is a display, else the terminal),
// reads the headless contract's variables, sets the text mode 3 state. Called first thing
// in main().
void Boot(Program program, int argc = 0, char** argv = nullptr);

using ExitProc = void (*)();
// Exit procedures run last-in first-out on every way out: Exit, RuntimeError, the window's
// close button, SIGINT, SIGTERM and SIGHUP. A procedure that guards something for a while
// is taken off the chain again when that is over, as a DOS program put ExitProc back.
void AddExitProc(ExitProc proc);
void RemoveExitProc(ExitProc proc);
// True once the host has asked the program to close: the window's close button, or the
// session ending (SIGTERM, SIGHUP). A way out that the DOS program never had, so an exit
// procedure may keep what the player would otherwise lose. Ctrl+C, errors and the
// program's own ends are no close.
bool HostClosing();
// Runs the exit procedures, shuts the backend down and ends the process with the code.
[[noreturn]] void Exit(int code);

// DOS error codes, as the file calls return them and the I/O error report names them.
constexpr int kFileNotFound = 2, kPathNotFound = 3, kTooManyFiles = 4, kAccessDenied = 5;
constexpr int kNoMemory = 8;      // not enough memory
constexpr int kReadFault = 100;   // disk read error (also: a file that ends too early)
constexpr int kWriteFault = 101;  // disk write error (also: a full disk)
constexpr int kNotOpen = 103;     // file not open

// The run-time library's I/O error report: runs the exit procedures, then writes
// "Runtime error CODE at PLACE." and a line end, and ends with CODE as the exit code.
[[noreturn]] void RuntimeError(int code, std::string_view place);

// ---- Video: memory, DAC, retrace, BIOS ---------------------------------------------------

constexpr std::size_t kGraphicsMemorySize = 65536;  // segment A000h; mode 13h shows 64000
constexpr std::size_t kTextMemorySize = kTextColumns * kTextRows * 2;  // B800h: char + attribute

uint8_t* GraphicsMemory();
uint8_t* TextMemory();

// The ports above; any other is accepted and ignored, and reads as FFh.
void OutPort(uint16_t port, uint8_t value);
uint8_t InPort(uint16_t port);

// Vertical retrace, 70 frames a second: returns at the end of the current retrace when
// called inside one, else at the end of the next.
void WaitRetrace();

// BIOS INT 10h: mode 13h (320x200x256) or 3 (80x25 text). Loads the default colours into
// the DAC and clears the display memory of the mode.
void SetVideoMode(uint8_t mode);
uint8_t VideoMode();
// BIOS cursor, 0-based; a row of 25 or more puts it out of sight.
void SetCursorPosition(uint8_t column, uint8_t row);

// ---- The text screen writer --------------------------------------------------------------

// Cells written straight into the text memory, on 1-based columns and rows, at
// (row - 1) * 160 + (column - 1) * 2, as the hardware lays them out: a column past 80 runs
// on into the next row, and nothing is written past the end of the screen.
void PutCell(int column, int row, uint8_t character, uint8_t attribute);
void PutRun(int column, int row, uint8_t character, uint8_t attribute, int count);
// Exactly `width` cells: the text, then spaces; a longer text is cut.
void PutText(int column, int row, const char* text, uint8_t attribute, int width);
// A coded text: 0 ends it, kCodedAttribute sets the attribute to the next byte, kCodedRun
// writes the byte after the next one as many times as the next byte says, any other byte
// is a character in the current attribute, which starts as 07h.
constexpr uint8_t kCodedAttribute = 0xFF, kCodedRun = 0x7F;
void PutCodedText(int column, int row, const uint8_t* coded);
// Spaces in `attribute` over the rectangle, both corners included.
void FillBlock(int left, int top, int right, int bottom, uint8_t attribute);
// The BIOS cursor on the same columns and rows; row 26 puts it below the screen, out of
// sight.
void SetCursor(int column, int row);

// ---- Timer -------------------------------------------------------------------------------

using InterruptHandler = void (*)();
InterruptHandler GetVector(uint8_t number);
void SetVector(uint8_t number, InterruptHandler handler);

// The tick rate of the system timer: 1193182 / 65536 Hz.
constexpr double kTickHz = 1193182.0 / 65536.0;

// ---- Keyboard ----------------------------------------------------------------------------

// The BIOS keyboard buffer holds 15 keystrokes. Codes come in DOS form: an ordinary key is
// its character code; an extended key is 0 followed by its scan code (up 72, left 75,
// right 77, down 80, Del 83, F1 59 ...).
bool KeyPressed();  // never waits
uint8_t ReadKey();  // waits for the next code

// The codes of the keys the programs and the backends name. Ordinary keys give their
// character code; an extended key gives kExtendedKey, then its scan code.
constexpr uint8_t kKeyBackspace = 8, kKeyTab = 9, kKeyEnter = 13, kKeyEsc = 27, kKeySpace = 32;
constexpr uint8_t kExtendedKey = 0;
// Scan codes of the PC keyboard (set 1): the second code of an extended key, and the scan
// code the BIOS keeps with every keystroke.
constexpr uint8_t kScanEsc = 1, kScanBackspace = 14, kScanTab = 15, kScanEnter = 28,
                  kScanSpace = 57;
constexpr uint8_t kScanF1 = 59, kScanF10 = 68, kScanF11 = 133, kScanF12 = 134;  // F2..F9 run on
constexpr uint8_t kScanHome = 71, kScanUp = 72, kScanPgUp = 73, kScanLeft = 75, kScanRight = 77,
                  kScanEnd = 79, kScanDown = 80, kScanPgDn = 81, kScanIns = 82, kScanDel = 83;

// Like the HLT instruction: waits until the next timer tick or keystroke and returns after
// the tick's handler has run, so that `while (TickCount < n) pc::Halt();` never spins.
void Halt();

// BIOS INT 16h function 05h: stores a keystroke in the buffer as if it had been typed, its
// character code and scan code (an extended key has character 0; for a character the scan
// code may be 0, as the programs read only the character of an ordinary key). False when
// the buffer is full and the keystroke is lost. These two let no time pass, so an interrupt
// handler may call them.
bool StoreKeystroke(uint8_t character, uint8_t scan);
// What the BIOS data area's head and tail say: a code waits to be read (an extended key's
// second code too).
bool KeyWaiting();

// The program reads typed text now (a name, a number), or no longer. The keys themselves do
// not change; a host whose keyboard is not always at hand (the page on a phone) brings its
// own up while this is on, as a resident on-screen keyboard would.
void SetTextEntry(bool on);

// ---- Pointing device ---------------------------------------------------------------------

// A pointing device, as a DOS mouse driver offers one: a finger on a touch screen, or the
// mouse's left button, pressed on the picture. The program installs a handler (the driver's
// user event handler); each press calls it with its place in the screen's own coordinates:
// pixels (0..319, 0..199) in mode 13h, character cells (0..79, 0..24) in text mode. Like the
// timer's handler it runs inside the calls of this header, at the moment the press arrives;
// it may read the program's state and store keystrokes (StoreKeystroke, KeyWaiting) and
// makes no other call. With no handler installed a press goes nowhere. Moves, releases,
// long presses and further fingers are not reported.
using PointerHandler = void (*)(int x, int y);
PointerHandler GetPointerHandler();
void SetPointerHandler(PointerHandler handler);

// ---- Game pad ----------------------------------------------------------------------------

// A game pad types into the keyboard buffer, as a joystick-to-keyboard driver did for DOS
// games that knew only the keyboard (the driver is the hosts'): the d-pad and the left
// stick type the arrow keys (repeating while held, as keys do), Start types Enter and Back
// types Esc. The four face buttons type the characters the program sets here, given in the
// order of the colours the buttons carry on the common layout: B red, A green, X blue, Y
// yellow (0: nothing).
void SetPadKeys(const uint8_t characters[4]);
// While spelling is on, the pad spells a line of text instead: up and down change the
// letter being spelled, the last on the line (A to Z and a blank, typed as Backspace and the
// new letter), right or A goes on to the next letter, left or B rubs out the last one;
// Start and Back as ever.
void SetPadSpelling(bool on);

// ---- Delays and the PC speaker -----------------------------------------------------------

void Delay(unsigned milliseconds);
void Sound(unsigned hertz);  // the speaker on with a tone
void NoSound();              // the speaker off

// ---- Console -----------------------------------------------------------------------------

// Standard output: code page 437 bytes, written as UTF-8; control characters (CR, LF, BEL)
// pass through as they are.
void ConsoleWrite(std::string_view cp437);
// Text colour for the following output (12 light red, 7 light grey); ANSI colours when
// standard output is a terminal.
void ConsoleTextColour(uint8_t colour);
// Ctrl+Break no longer ends the program (the break check of the console off).
void SetBreakCheck(bool on);

// Messages for the user. The console reaches a user at a terminal; one who started the
// program from the desktop has none. So the text that ends the program, or holds up its
// start until a key is pressed, is marked as a message: BeginMessage before its first line.
// The console gets it as ever; where standard error is no terminal, the host also shows it
// in a message window, with the same words, at the program's end (once the exit procedures
// have run; not when the host or a signal ended it) or at its next wait for a key while the
// text screen is not shown, whose key the window's button then gives. The I/O error report
// is such a message by itself. What a message is about lets a launcher offer its remedy:
// the sound setup for the sound card's failures (KVRA_SETUP_OFFER, see the README).
enum class MessageAbout { Failure, SoundCard };
void BeginMessage(MessageAbout about = MessageAbout::Failure);

// ---- Files in the current directory ------------------------------------------------------

// Names are matched without regard to case. Every call returns a DOS error code, 0 for
// success. A folder, an unreadable file or a dangling link cannot be opened. A folder that
// cannot be listed to find a name's case gives the code of the listing's failure.
using FileHandle = int;
enum class OpenMode { Read, ReadWrite };
int FileOpen(std::string_view name, OpenMode mode, FileHandle& handle);
// Truncates an existing file; a dangling link makes its target (3 when the target's folder
// is not there), where a record's save through the link may write (else 5).
int FileCreate(std::string_view name, FileHandle& handle);
int FileRead(FileHandle handle, void* buffer, std::size_t count, std::size_t& got);
int FileWrite(FileHandle handle, const void* buffer, std::size_t count);
int FileSize(FileHandle handle, uint32_t& size);
int FileClose(FileHandle handle);
// Rewrites a record file atomically: a temporary file of its own, made afresh in the
// record's folder, flushed and renamed over the old one (the old file's case, owner and
// permissions are kept), the folder flushed after it. A record that is a symbolic link is
// saved through it: its target is replaced in the target's folder, and a dangling link's
// target is made; but only when that place lies in the current folder's tree and belongs
// to the link's owner (else 5, access denied). Nothing is changed on failure. Only when
// the folder takes no new file but the record itself can be written is it written in
// place, flushed, as DOS did.
int SaveRecordFile(std::string_view name, const void* data, std::size_t size);
// Removes the temporary files that interrupted saves of the record left in its folder (only
// our own, and none that a running save holds). Called once at the start of a program.
void RemoveStaleTemporaries(std::string_view name);
// A record that a program reads, changes and saves again is locked for that while, as DOS's
// file sharing let a program lock a file: another program in the same folder that updates
// it waits (a few seconds at most) until the save is done, and then reads what it saved.
// One record at a time; the lock goes with UnlockRecordFile, or with the program.
void LockRecordFile(std::string_view name);
void UnlockRecordFile();

// ---- Run-time library --------------------------------------------------------------------

struct TimeOfDay {
    uint8_t hour, minute, second, hundredths;
};
TimeOfDay GetTime();
// The run-time library's generator: Randomize seeds it from the time of day.
void Randomize();
void SetRandSeed(uint32_t seed);
uint32_t RandSeed();
// A random integer from 0 to range - 1 (0 when range is 0).
uint16_t Random(uint16_t range);

// ---- Machine profile (profile.cpp) and trace ---------------------------------------------

// Expanded memory: present unless KVRA_EMS=0.
bool EmsPresent();

// A sound card of the machine: whether it is installed, and the resources it was set up
// with (also for a card that is not installed: what its settings would give). The model
// counts the family's variants from 1: Sound Blaster 1.0, 1.5, 2.0, Pro, 16; Pro Audio
// Spectrum, plus, 16; the UltraSound and the Windows Sound System have one. By default the
// machine has a Sound Blaster 16 at 220h, IRQ 5, DMA 1, and an UltraSound when ULTRASND is
// set; KVRA_CARDS, BLASTER and ULTRASND set it up as DOS users did.
struct SoundCard {
    bool present;
    int16_t model, port, irq, dma;
};
SoundCard UltraSound();
SoundCard ProAudioSpectrum();
SoundCard WindowsSoundSystem();
SoundCard SoundBlaster();

// One line to KVRA_TRACE (when set): the virtual time in whole ms, a space, the event.
void Trace(std::string_view event);

}  // namespace pc
