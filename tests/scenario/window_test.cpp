// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The programs in their windows on a private X server (Xvfb): the setup program's text
// screen, read back from the server's framebuffer, cell by cell against its text memory
// through the VGA font; keys typed into the window (xdotool) save what the terminal saves;
// the close button leaves SOUNDS.CFG as it was; the windows' titles and icon; the game's
// options and remembered window; and neither program runs unseen without a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/hosts/shared/textmode.h"
#include "platform/machine/cp437.h"
#include "tests/support/kvratest.h"

// Last: Xlib's macros (None, Status, True) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace kvratest;
namespace fs = std::filesystem;

namespace {

const std::string kTitleLine = "Kalvo äänien asennus.\r\n";
const std::string kNotSaved = kTitleLine + "Asetuksia ei tallennettu!\r\n";
const std::string kSaved = kTitleLine + "Uudet asetukset tallennettu.\r\n";
// Six Enters take the detected Sound Blaster 16 through every step: these bytes.
const std::vector<uint8_t> kSb16 = {0x03, 0x00, 0x05, 0x00, 0x20, 0x02, 0x05,
                                    0x00, 0x01, 0x00, 0x44, 0xAC, 0x09, 0x00};
// A Gravis UltraSound at 240h, which the machine does not have by default.
const std::vector<uint8_t> kGus = {0x00, 0x00, 0x01, 0x00, 0x40, 0x02, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0x44, 0xAC, 0x09, 0x00};

// Polls every 20 ms. The limit counts only the sleeps, so a slow `done` makes the real wait
// longer. With ms = 0 the loop is skipped and `done` is asked exactly once.
bool WaitUntil(const std::function<bool()>& done, int ms = 20000) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Asks once more, since the condition may have come true during the last sleep.
    return done();
}

// A program started in the background; its output goes to files in the folder.
struct Process {
    pid_t pid = -1;
    std::string out, err, trace;
    int status = -1;
    int terminal = -1;  // the master side of standard error's terminal, when it has one

    // Waits for the end (up to `ms`), then reads what it wrote; -1 if it did not end.
    int Wait(int ms = 20000) {
        if (pid < 0) return status;
        int raw = 0;
        if (!WaitUntil([&] { return waitpid(pid, &raw, WNOHANG) == pid; }, ms)) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            pid = -1;
            return status = -1;
        }
        pid = -1;
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return status;
    }
    ~Process() {
        Wait(0);
        if (terminal >= 0) close(terminal);
    }
};

// Call it after Wait: while the program runs, the files may still be growing. Until then `out`,
// `err` and `trace` are empty.
void Collect(Process& p, const GameDir& dir) {
    p.out = ReadFile(dir.File(".out"));
    p.err = ReadFile(dir.File(".err"));
    p.trace = ReadFile(dir.File(".trace"));
}

// Starts build/game/PROGRAM in the folder with the environment given ("" unsets a name);
// KVRA_HOST and the sound card variables are unset unless `env` sets them.
// With `stderrTerminal`, standard error is a terminal of its own (a pseudo-terminal), as
// for a program started from one.
void Spawn(Process& p, const GameDir& dir, const std::string& program,
           const std::vector<std::string>& args, const Env& env, bool stderrTerminal = false) {
    const std::string binary = std::string(KVRA_GAME_DIR) + "/" + program;
    // The trace tells when the window is up: none may be left from an earlier run.
    dir.Remove(".trace");
    std::string terminalName;
    if (stderrTerminal) {
        p.terminal = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(p.terminal, 0);
        ASSERT_EQ(grantpt(p.terminal), 0);
        ASSERT_EQ(unlockpt(p.terminal), 0);
        terminalName = ptsname(p.terminal);
    }
    p.pid = fork();
    ASSERT_GE(p.pid, 0);
    if (p.pid == 0) {
        if (chdir(dir.Path().c_str()) != 0) _exit(127);
        for (const char* name : {"KVRA_HOST", "KVRA_KEYS", "KVRA_CARDS", "BLASTER", "ULTRASND",
                                 "KVRA_CLOSE_AFTER_MS", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"}) {
            unsetenv(name);
        }
        setenv("KVRA_TRACE", (dir.Path() + "/.trace").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir.Path() + "/.config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (dir.Path() + "/.cache").c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const auto& [name, value] : env) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        const int in = open("/dev/null", O_RDONLY);
        const int out = open((dir.Path() + "/.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = stderrTerminal ? open(terminalName.c_str(), O_RDWR | O_NOCTTY)
                                       : open((dir.Path() + "/.err").c_str(),
                                              O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // A session of its own: no controlling terminal, as from a desktop launcher.
        setsid();
        std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
}

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// ---- The X server ------------------------------------------------------------------------

// The 16 text colours of the VGA's default palette, as 8-bit RGB.
const uint32_t kTextColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

class XServer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) {
            FAIL() << "Xvfb and xdotool are needed";
        }
        fbdir_ = TempTemplate("kvra-xvfb");
        ASSERT_NE(mkdtemp(fbdir_.data()), nullptr);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        server_ = fork();
        ASSERT_GE(server_, 0);
        if (server_ == 0) {
            close(ready[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0), dup2(null, 1), dup2(null, 2);
            const std::string fd = std::to_string(ready[1]);
            const std::string screen =
                std::to_string(screenW_) + "x" + std::to_string(screenH_) + "x24";
            // -br: a black root, so the window stands out; -displayfd: a free display;
            // -noreset: the server stays as it is when its last client leaves, since a test
            // starts one program after another, and one that connected while the server was
            // starting over (which takes a while on a busy machine) found no display at all.
            // "-extension MIT-SHM" takes shared memory away, as a server elsewhere has none;
            // with shared memory the null ends the arguments before it.
            const char* noSharedMemory = sharedMemory_ ? nullptr : "-extension";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-br",
                   "-noreset", "-nolisten", "tcp", "-fbdir", fbdir_.c_str(), noSharedMemory,
                   "MIT-SHM", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        char c;
        while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
    }

    void TearDown() override {
        if (windowManager_ > 0) {
            kill(windowManager_, SIGTERM);
            waitpid(windowManager_, nullptr, 0);
        }
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
        fs::remove_all(fbdir_);
    }

    Env WithDisplay(Env env = {}) const {
        // Appended last, so Spawn sets this display even if the caller's list names another.
        env.push_back({"DISPLAY", display_});
        return env;
    }

    // The screen as 0xRRGGBB pixels, from the server's framebuffer file (XWD format).
    std::vector<uint32_t> Screen() const {
        std::vector<uint32_t> pixels;
        const std::string data = ReadFile(fbdir_ + "/Xvfb_screen0");
        if (data.size() < 100) return pixels;
        auto field = [&](int n) {
            const auto* p = reinterpret_cast<const uint8_t*>(data.data()) + 4 * n;
            return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        };
        const uint32_t headerSize = field(0), width = field(4), height = field(5);
        const uint32_t bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
        const std::size_t start = headerSize + 12 * std::size_t(colours);
        if (bitsPerPixel != 32 || int(width) != screenW_ ||
            data.size() < start + bytesPerLine * height) {
            return pixels;
        }
        pixels.resize(std::size_t(width) * height);
        for (uint32_t y = 0; y < height; ++y) {
            std::memcpy(&pixels[y * width], data.data() + start + y * bytesPerLine, width * 4);
        }
        for (uint32_t& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    // The window's picture: the bounding box of what is not the black root.
    bool FindPicture(const std::vector<uint32_t>& screen, int& x0, int& y0, int& w, int& h) const {
        int left = screenW_, top = screenH_, right = -1, bottom = -1;
        for (int y = 0; y < screenH_; ++y) {
            for (int x = 0; x < screenW_; ++x) {
                if (screen[std::size_t(y) * screenW_ + x] == 0) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        x0 = left, y0 = top, w = right - left + 1, h = bottom - top + 1;
        return right >= 0;
    }

    void Key(const std::string& key) const {
        const std::string command = "DISPLAY=" + display_ + " xdotool mousemove " +
                                    std::to_string(screenW_ / 2) + " " +
                                    std::to_string(screenH_ / 2) + " key " + key;
        ASSERT_EQ(system(command.c_str()), 0) << command;
    }

    // Sends the window manager's close request to every top-level window, as a close
    // button does (there is no window manager here to do it).
    // With a window manager, its frames are the top-level windows: the close request goes
    // to the program's windows inside them (at any depth) instead.
    void CloseButton() const {
        ::Display* x = XOpenDisplay(display_.c_str());
        ASSERT_NE(x, nullptr);
        const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
        const Atom close = XInternAtom(x, "WM_DELETE_WINDOW", False);
        std::vector<::Window> windows = TopWindows(x);
        if (windowManager_ > 0) {
            windows.clear();
            for (const char* title : {"Kalvo Valley Reactor Alert", "Kalvo äänien asennus"}) {
                Placed at;
                if (FindWindow(title, at)) windows.push_back(at.id);
            }
        }
        for (::Window w : windows) {
            XEvent e = {};
            e.xclient.type = ClientMessage;
            e.xclient.window = w;
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = long(close);
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(x, w, False, NoEventMask, &e);
        }
        XCloseDisplay(x);
    }

    // The title (_NET_WM_NAME) and whether an icon (_NET_WM_ICON) is set, of the window
    // that has a title.
    void TitleAndIcon(std::string& title, bool& icon) const {
        // Both results are set before anything can fail, since callers pass an uninitialised
        // `icon`.
        title.clear();
        icon = false;
        ::Display* x = XOpenDisplay(display_.c_str());
        ASSERT_NE(x, nullptr);
        for (::Window w : TopWindows(x)) {
            const std::string name = Property(x, w, "_NET_WM_NAME");
            // Windows without a title are passed over; if several have one, the last in the
            // server's list counts.
            if (name.empty()) continue;
            title = name;
            icon = !Property(x, w, "_NET_WM_ICON").empty();
        }
        XCloseDisplay(x);
    }

    static std::vector<::Window> TopWindows(::Display* x) {
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        std::vector<::Window> windows;
        // Without a window manager nothing puts a frame around the windows, so a program's windows
        // are direct children of the root.
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
            windows.assign(children, children + count);
            XFree(children);
        }
        return windows;
    }

    static std::string Property(::Display* x, ::Window w, const char* name) {
        Atom type;
        int format;
        unsigned long items, left;
        unsigned char* data = nullptr;
        std::string value;
        // A property that is not set also counts as Success, but with null data, so both are
        // tested and the value stays empty. The length limit is in units of four bytes: 1 << 20 of
        // them are 4 MiB.
        if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, 1 << 20, False,
                               AnyPropertyType, &type, &format, &items, &left, &data) == Success &&
            data) {
            // Items times format / 8 is the length in bytes: a title of 26 items in format 8 takes
            // 26.
            value.assign(reinterpret_cast<char*>(data), items * (format / 8));
            XFree(data);
        }
        return value;
    }

    // Setup's first list, read back from the framebuffer cell by cell through the font.
    void SetupShowsItsTextScreen();

    // A window manager (openbox) on the server, until the test ends.
    void StartWindowManager() {
        windowManager_ = fork();
        ASSERT_GE(windowManager_, 0);
        if (windowManager_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0), dup2(null, 1), dup2(null, 2);
            setenv("DISPLAY", display_.c_str(), 1);
            execlp("openbox", "openbox", static_cast<char*>(nullptr));
            _exit(127);
        }
        // It is there once it has said so on the root window.
        ASSERT_TRUE(WaitUntil([&] {
            ::Display* x = XOpenDisplay(display_.c_str());
            if (!x) return false;
            const bool there =
                !Property(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK").empty();
            XCloseDisplay(x);
            return there;
        })) << "openbox did not start";
    }

    // A window titled so (_NET_WM_NAME), at any depth (a window manager frames its windows):
    // its area on the screen, and that of the frame around it; false when there is none.
    // With `dialog`, only a message window (of the dialog type) counts.
    struct Placed {
        int x, y, w, h;                      // the window
        int frameX, frameY, frameW, frameH;  // with the window manager's frame
        ::Window id;
    };
    bool FindWindow(const std::string& title, Placed& placed, bool dialog = false) const {
        ::Display* x = XOpenDisplay(display_.c_str());
        if (!x) return false;
        const ::Window root = DefaultRootWindow(x);
        const Atom dialogType = XInternAtom(x, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        const auto isDialog = [&](::Window w) {
            Atom type;
            int format;
            unsigned long items, left;
            unsigned char* data = nullptr;
            bool typed = false;
            if (XGetWindowProperty(x, w, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), 0, 16, False,
                                   XA_ATOM, &type, &format, &items, &left, &data) == Success &&
                data) {
                // Xlib gives 32-bit properties as longs.
                const auto* atoms = reinterpret_cast<const long*>(data);
                for (unsigned long i = 0; i < items; ++i) typed |= Atom(atoms[i]) == dialogType;
                XFree(data);
            }
            return typed;
        };
        bool found = false;
        std::function<void(::Window, ::Window)> look = [&](::Window w, ::Window top) {
            if (found) return;
            if (w != root && Property(x, w, "_NET_WM_NAME") == title && (!dialog || isDialog(w))) {
                XWindowAttributes a, f;
                ::Window child;
                int rx, ry;
                if (XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable &&
                    XGetWindowAttributes(x, top, &f) &&
                    XTranslateCoordinates(x, w, root, 0, 0, &rx, &ry, &child)) {
                    placed = {rx,
                              ry,
                              a.width,
                              a.height,
                              f.x,
                              f.y,
                              f.width + 2 * f.border_width,
                              f.height + 2 * f.border_width,
                              w};
                    found = true;
                    return;
                }
            }
            ::Window r, parent, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(x, w, &r, &parent, &children, &count)) return;
            for (unsigned i = 0; i < count; ++i) look(children[i], w == root ? children[i] : top);
            if (children) XFree(children);
        };
        look(root, root);
        XCloseDisplay(x);
        return found;
    }

    // Keys to the window titled so (with `dialog`, the message window), given the focus
    // first, as a window manager gives it.
    void KeyTo(const std::string& title, const std::string& key, bool dialog = false) const {
        Placed placed;
        ASSERT_TRUE(FindWindow(title, placed, dialog)) << "no window " << title;
        ::Display* x = XOpenDisplay(display_.c_str());
        ASSERT_NE(x, nullptr);
        XSetInputFocus(x, placed.id, RevertToPointerRoot, CurrentTime);
        XSync(x, False);
        XCloseDisplay(x);
        const std::string command = "DISPLAY=" + display_ + " xdotool key " + key;
        ASSERT_EQ(system(command.c_str()), 0) << command;
    }

    std::string display_;
    std::string fbdir_;
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    bool sharedMemory_ = true;
    int screenW_ = 1600, screenH_ = 1200;
};

// A screen of 1280x960, smaller than the windows a larger one left in the settings.
class SmallScreen : public XServer {
  protected:
    SmallScreen() { screenW_ = 1280, screenH_ = 960; }
};

// Reads the trace file anew at each call, so it can be polled while the program is still writing.
bool Presented(const GameDir& dir) {
    return ReadFile(dir.File(".trace")).find(" present ") != std::string::npos;
}
int KeysRead(const GameDir& dir, int code) {
    // The newline closes the number, so code 1 does not match a line for code 13.
    return Count(ReadFile(dir.File(".trace")), " key " + std::to_string(code) + "\n");
}

// The text memory of the dialog's first list, from the same program on the headless host.
void FirstListText(std::vector<uint8_t>& characters, std::vector<uint8_t>& attributes) {
    // The expectation comes from a separate folder without a sound configuration, the same state
    // in which the windowed setup is started.
    GameDir dir(false, {});
    const RunResult result = Run(dir, "setup", "wait 50\nshot-text first\nkey Esc\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(ReadFile(dir.File("first")));
    std::istringstream attrs(ReadFile(dir.File("first.attr")));
    std::string line;
    while (std::getline(lines, line)) {
        // The shot is UTF-8, where a letter may take several bytes. Converted to code page 437,
        // each character is one byte, so a position in the row is a column.
        std::string row = pc::Utf8ToCp437(line);
        // Fills short lines up to 80 cells, which keeps row * 80 + column valid as an index.
        row.resize(80, ' ');
        characters.insert(characters.end(), row.begin(), row.end());
    }
    // Read as unsigned, because extraction into a uint8_t would take one character instead of a
    // hexadecimal number.
    for (unsigned value; attrs >> std::hex >> value;) attributes.push_back(uint8_t(value));
    // 25 rows of 80 cells are 2000.
    ASSERT_EQ(characters.size(), 2000u);
    ASSERT_EQ(attributes.size(), 2000u);
}

// The window's pixels go to the server through shared memory where it has some, else
// through SDL's window surface: both must show the same picture.
class XServerWithoutSharedMemory : public XServer {
  protected:
    // googletest calls SetUp after construction, so the server is started with this value.
    XServerWithoutSharedMemory() { sharedMemory_ = false; }
};

TEST_F(XServer, SetupShowsItsTextScreenCellByCellThroughTheFont) {
    SetupShowsItsTextScreen();
}

TEST_F(XServerWithoutSharedMemory, SetupShowsItsTextScreenCellByCellThroughTheFont) {
    SetupShowsItsTextScreen();
}

void XServer::SetupShowsItsTextScreen() {
    std::vector<uint8_t> characters, attributes;
    FirstListText(characters, attributes);

    GameDir dir(false, {});
    Process setup;
    Spawn(setup, dir, "setup", {}, WithDisplay());
    ASSERT_TRUE(WaitUntil([&] { return Presented(dir); })) << ReadFile(dir.File(".err"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<uint32_t> screen = Screen();
    ASSERT_FALSE(screen.empty()) << "no framebuffer";
    int x0, y0, w, h;
    ASSERT_TRUE(FindPicture(screen, x0, y0, w, h));
    // 4:3, as a VGA monitor shows the 640x400 text mode.
    EXPECT_NEAR(double(w) / h, 4.0 / 3.0, 0.01) << w << "x" << h;

    // Each pixel of the 640x400 picture, sampled at its centre in the window.
    int badCells = 0;
    std::string firstBad;
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const uint8_t c = characters[row * 80 + column], a = attributes[row * 80 + column];
            const uint32_t fg = kTextColours[a & 15], bg = kTextColours[(a >> 4) & 7];
            bool good = true;
            for (int y = 0; y < 16 && good; ++y) {
                for (int x = 0; x < 8 && good; ++x) {
                    const int px = x0 + int((column * 8 + x + 0.5) * w / 640);
                    const int py = y0 + int((row * 16 + y + 0.5) * h / 400);
                    const uint32_t want = (pc::kTextFont[c][y] << x) & 0x80 ? fg : bg;
                    good = screen[std::size_t(py) * screenW_ + px] == want;
                }
            }
            if (!good && badCells++ == 0) {
                firstBad =
                    "column " + std::to_string(column + 1) + ", row " + std::to_string(row + 1);
            }
        }
    }
    EXPECT_EQ(badCells, 0) << "first wrong cell at " << firstBad;

    std::string title;
    bool icon;
    TitleAndIcon(title, icon);
    EXPECT_EQ(title, "Kalvo äänien asennus");
    EXPECT_TRUE(icon);

    CloseButton();
    EXPECT_EQ(setup.Wait(), 0);
    Collect(setup, dir);
    EXPECT_EQ(setup.out, kNotSaved);
    EXPECT_EQ(setup.err, "");
    EXPECT_FALSE(dir.Exists("SOUNDS.CFG"));
}

TEST_F(XServer, EnterThroughTheStepsSavesWhatTheTerminalSaves) {
    // In the window, keys typed on the X server's keyboard.
    GameDir window(false, {});
    Process setup;
    Spawn(setup, window, "setup", {}, WithDisplay());
    ASSERT_TRUE(WaitUntil([&] { return Presented(window); })) << ReadFile(window.File(".err"));
    for (int i = 1; i <= 6 && setup.pid > 0; ++i) {
        Key("Return");
        // Sends the next Enter only after this one shows up in the trace, so keys do not run ahead
        // of the steps. The result is not checked here; the exit code and the saved file tell.
        WaitUntil(
            [&] {
                return KeysRead(window, 13) >= i ||
                       !fs::exists("/proc/" + std::to_string(setup.pid));
            },
            5000);
    }
    EXPECT_EQ(setup.Wait(), 0);
    Collect(setup, window);
    EXPECT_EQ(setup.out, kSaved) << setup.err;
    EXPECT_EQ(Hex(window.Read("SOUNDS.CFG")), Hex(kSb16));

    // On a terminal (tmux), without a display.
    GameDir terminal(false, {});
    const std::string socketDir = terminal.Path();
    // A socket folder and server name of its own keep this apart from a tmux the user may be
    // running.
    const std::string tmux = "TMUX_TMPDIR='" + socketDir + "' tmux -L kvra-window-test ";
    // The escaped $? survives the outer shell and is expanded in the session after setup ends. The
    // sleep keeps the session alive once setup is done, so its pane can still be captured.
    const std::string start = tmux + "new-session -d -x 100 -y 30 \"cd '" + terminal.Path() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY -u KVRA_HOST " +
                              KVRA_GAME_DIR + "/setup; echo \\$? > rc; sleep 30\"";
    ASSERT_EQ(system(start.c_str()), 0);
    const auto screenShows = [&](const std::string& text) {
        return WaitUntil([&] {
            const std::string capture = tmux + "capture-pane -p > '" + socketDir + "/pane'";
            return system(capture.c_str()) == 0 &&
                   ReadFile(socketDir + "/pane").find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(screenShows("Select Sound Card"));
    // The `rc` file appears when setup has ended; further Enters would go to the shell's
    // leftovers. No trace is followed here, so a fixed pause separates the keys.
    for (int i = 0; i < 6 && !terminal.Exists("rc"); ++i) {
        ASSERT_EQ(system((tmux + "send-keys Enter").c_str()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_TRUE(WaitUntil([&] { return terminal.Exists("rc"); }));
    // Ends the session together with the sleep that may still be running in it.
    system((tmux + "kill-server 2>/dev/null").c_str());
    EXPECT_EQ(ReadFile(terminal.File("rc")), "0\n");
    // Compares the two saved files directly, so the window and the terminal must agree byte for
    // byte.
    EXPECT_EQ(Hex(terminal.Read("SOUNDS.CFG")), Hex(window.Read("SOUNDS.CFG")));
}

TEST_F(XServer, TheCloseButtonAtAnyStepLeavesSoundsCfgAsItWas) {
    struct Case {
        const char* where;
        // The keys that lead from the first list to the place named.
        std::vector<std::string> keys;
    } const kCases[] = {
        {"the first list", {}},
        {"the port list", {"Return"}},
        {"the port's entry box", {"Return", "Down", "Down", "Down", "Down", "Down", "Return"}},
        {"the last list", {"Return", "Return", "Return", "Return", "Return"}},
    };
    for (const Case& c : kCases) {
        // Three bytes are shorter than the 14 that setup saves in the test above, so a save would
        // show in the comparison below.
        GameDir dir(false, {1, 2, 3});
        Process setup;
        Spawn(setup, dir, "setup", {}, WithDisplay());
        ASSERT_TRUE(WaitUntil([&] { return Presented(dir); })) << ReadFile(dir.File(".err"));
        int keys = 0;
        for (const std::string& key : c.keys) {
            Key(key);
            ++keys;
            // The keys differ from case to case, so the trace is searched for key events of any
            // code.
            WaitUntil([&] { return Count(ReadFile(dir.File(".trace")), " key ") >= keys; }, 5000);
        }
        CloseButton();
        EXPECT_EQ(setup.Wait(), 0) << c.where;
        Collect(setup, dir);
        EXPECT_EQ(setup.out, kNotSaved) << c.where;
        EXPECT_EQ(dir.Read("SOUNDS.CFG"), (std::vector<uint8_t>{1, 2, 3})) << c.where;
        EXPECT_TRUE(dir.Exists("SOUNDS.CFG"));
    }
}

// ---- The game's window -------------------------------------------------------------------

std::string WindowLine(const Process& p) {
    const std::size_t at = p.trace.find(" window-size ");
    // An empty result means that the trace has no such line; it then matches none of the expected
    // texts.
    if (at == std::string::npos) return "";
    // The searched text is 13 characters long. From " window-size 960 720 window\n" at position 0,
    // with the newline at 27, the 27 - 0 - 13 = 14 characters "960 720 window" remain.
    return p.trace.substr(at + 13, p.trace.find('\n', at) - at - 13);
}

TEST_F(XServer, TheGameWindowOpensAsAskedAndAsItLastClosed) {
    GameDir dir;
    const std::string settings = dir.File(".config/kvra/window.cfg");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* opened;  // the window-size trace line: the window as it really is
        const char* saved;   // the settings file afterwards
    };
    const auto run = [&](const Case& c) {
        Process game;
        Spawn(game, dir, "kvra", c.args, WithDisplay({{"KVRA_CLOSE_AFTER_MS", "300"}}));
        EXPECT_EQ(game.Wait(60000), 0) << c.what;
        Collect(game, dir);
        EXPECT_EQ(game.err, "") << c.what;
        EXPECT_EQ(WindowLine(game), c.opened) << c.what;
        const std::string text = ReadFile(settings);
        EXPECT_EQ(text.substr(text.find('\n') + 1), c.saved) << c.what;
    };
    // Without a window manager nothing carries a switch to full screen out: the window stays
    // a window, and is remembered as one.
    const Case kAlone[] = {
        {"no settings yet", {}, "960 720 window", "fullscreen no\nsize 960 720\n"},
        {"--scale 2", {"--scale", "2"}, "640 480 window", "fullscreen no\nsize 640 480\n"},
        {"the last size", {}, "640 480 window", "fullscreen no\nsize 640 480\n"},
        {"--fullscreen, not had",
         {"--fullscreen"},
         "640 480 window",
         "fullscreen no\nsize 640 480\n"},
    };
    for (const Case& c : kAlone) run(c);
    StartWindowManager();
    const Case kManaged[] = {
        {"--fullscreen",
         {"--fullscreen"},
         "1600 1200 fullscreen",
         "fullscreen yes\nsize 640 480\n"},
        {"the last full screen", {}, "1600 1200 fullscreen", "fullscreen yes\nsize 640 480\n"},
        {"--window", {"--window", "--scale=1"}, "320 240 window", "fullscreen no\nsize 320 240\n"},
    };
    for (const Case& c : kManaged) run(c);
}

TEST_F(XServer, OnlyASwitchToFullScreenThatHappenedIsRemembered) {
    GameDir dir;
    const std::string kAsItWas =
        "# Kalvo Valley Reactor Alert: the game window as it last closed.\n"
        "fullscreen no\nsize 640 480\n";
    // Alt+Enter once and twice; the window closed as a window manager closes it.
    const auto altEnter = [&](int times) {
        dir.WriteText(".config/kvra/window.cfg", kAsItWas);
        Process game;
        Spawn(game, dir, "kvra", {}, WithDisplay());
        EXPECT_TRUE(WaitUntil([&] { return Presented(dir); })) << ReadFile(dir.File(".err"));
        for (int i = 0; i < times; ++i) {
            KeyTo("Kalvo Valley Reactor Alert", "alt+Return");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        CloseButton();
        EXPECT_EQ(game.Wait(), 0);
        return ReadFile(dir.File(".config/kvra/window.cfg"));
    };
    fs::create_directories(dir.File(".config/kvra"));
    // No window manager: the window stays as it was, and so do its settings.
    EXPECT_EQ(altEnter(1), kAsItWas);
    EXPECT_EQ(altEnter(2), kAsItWas);
    // A window manager carries the switch out: then it is remembered, with the window's size.
    StartWindowManager();
    EXPECT_EQ(altEnter(1),
              "# Kalvo Valley Reactor Alert: the game window as it last closed.\n"
              "fullscreen yes\nsize 640 480\n");
    EXPECT_EQ(altEnter(2), kAsItWas);
}

TEST_F(SmallScreen, EveryWindowOpensWholeOnTheScreen) {
    struct Case {
        const char* what;
        bool windowManager;
        const char* program;
        std::vector<std::string> args;
        const char* remembered;  // the settings file before (null: none)
        int w, h;                // the window's size
        const char* said;        // standard error
    } const kCases[] = {
        {"a remembered 3840x2160", false, "kvra", {}, "size 3840 2160\n", 1280, 960, ""},
        {"--scale 5",
         false,
         "kvra",
         {"--scale", "5"},
         nullptr,
         1280,
         960,
         "kvra: --scale 5 makes a window of 1600x1200, more than the screen has room for "
         "(1280x960); it opens at 1280x960 (--scale 4)\n"},
        {"a remembered size below the least", false, "kvra", {}, "size 320 200\n", 320, 240, ""},
        {"--scale 4 in a window manager's frame",
         true,
         "kvra",
         {"--scale", "4"},
         nullptr,
         960,
         720,
         "kvra: --scale 4 makes a window of 1280x960, more than the screen has room for"},
        {"a remembered 3840x2160 in a frame", true, "kvra", {}, "size 3840 2160\n", 960, 720, ""},
        {"the setup window in a frame", true, "setup", {}, nullptr, 640, 480, ""},
    };
    for (const Case& c : kCases) {
        if (c.windowManager && windowManager_ < 0) StartWindowManager();
        GameDir dir;
        if (c.remembered) {
            fs::create_directories(dir.File(".config/kvra"));
            dir.WriteText(".config/kvra/window.cfg", c.remembered);
        }
        Process p;
        Spawn(p, dir, c.program, c.args, WithDisplay());
        EXPECT_TRUE(WaitUntil([&] { return Presented(dir); })) << c.what;
        const std::string title = std::string(c.program) == "kvra" ? "Kalvo Valley Reactor Alert"
                                                                   : "Kalvo äänien asennus";
        Placed at;
        ASSERT_TRUE(FindWindow(title, at)) << c.what;
        EXPECT_EQ(at.w, c.w) << c.what;
        EXPECT_EQ(at.h, c.h) << c.what;
        // The window, and the frame around it, whole on the screen.
        EXPECT_TRUE(at.frameX >= 0 && at.frameY >= 0 && at.frameX + at.frameW <= screenW_ &&
                    at.frameY + at.frameH <= screenH_)
            << c.what << ": the frame at " << at.frameX << "," << at.frameY << " is " << at.frameW
            << "x" << at.frameH;
        EXPECT_TRUE(at.x >= at.frameX && at.y >= at.frameY &&
                    at.x + at.w <= at.frameX + at.frameW && at.y + at.h <= at.frameY + at.frameH)
            << c.what;
        CloseButton();
        EXPECT_EQ(p.Wait(), 0) << c.what;
        Collect(p, dir);
        EXPECT_EQ(p.err.rfind(c.said, 0), 0u) << c.what << ": " << p.err;
        if (!*c.said) {
            EXPECT_EQ(p.err, "") << c.what;
        }
    }
}

TEST_F(XServer, NothingMakesAWindowSmallerThanItsLeast) {
    // Without a window manager nothing holds the window's least size for it.
    GameDir dir;
    Process game;
    Spawn(game, dir, "kvra", {}, WithDisplay());
    ASSERT_TRUE(WaitUntil([&] { return Presented(dir); }));
    Placed at;
    ASSERT_TRUE(FindWindow("Kalvo Valley Reactor Alert", at));
    const std::string resize =
        "DISPLAY=" + display_ + " xdotool windowsize " + std::to_string(at.id) + " 100 80";
    ASSERT_EQ(system(resize.c_str()), 0);
    EXPECT_TRUE(WaitUntil(
        [&] { return FindWindow("Kalvo Valley Reactor Alert", at) && at.w == 320 && at.h == 240; },
        5000))
        << at.w << "x" << at.h;
    CloseButton();
    EXPECT_EQ(game.Wait(), 0);
    EXPECT_NE(ReadFile(dir.File(".config/kvra/window.cfg")).find("size 320 240\n"),
              std::string::npos);
}

// ---- Messages without a terminal ---------------------------------------------------------

TEST_F(XServer, AStartThatEndsWithAMessageShowsItInAWindowWhereThereIsNoTerminal) {
    const std::string kHardwareFailure = "KALVO Error: Sound Device hardware failure\r\n";
    struct Case {
        const char* what;
        std::vector<uint8_t> config;  // SOUNDS.CFG (empty: none)
        const char* missing;          // a data file taken away (null: none)
        bool offer;                   // the launcher's offer of the setup
        const char* answer;           // the key that answers the window
        int exitCode;
        std::string endsWith;  // standard output
        int buttons;
        bool setupAsked;  // the offer taken
    } const kCases[] = {
        {"a card the machine lacks", kGus, nullptr, false, "Return", 0, kHardwareFailure, 1, false},
        {"no sound configuration",
         {},
         nullptr,
         false,
         "Escape",
         1,
         "\xC3\x84\xC3\xA4nikortti tietojasi ei l\xC3\xB6ydy - Aja SETUP.EXE!\r\n",
         1,
         false},
        {"a card the machine lacks, from the launcher: the setup taken", kGus, nullptr, true,
         "Return", 0, kHardwareFailure, 2, true},
        {"the same, the setup declined", kGus, nullptr, true, "Escape", 0, kHardwareFailure, 2,
         false},
        {"a missing file, from the launcher: nothing to offer", kSb16, "PICT.3", true, "Return", 0,
         "TIEDOSTO \"PICT.3\" ON KATEISSA!\r\n", 1, false},
    };
    for (const Case& c : kCases) {
        GameDir dir(true, c.config);
        if (c.missing) dir.Remove(c.missing);
        Env env = WithDisplay({{"SDL_AUDIODRIVER", "dummy"}});
        if (c.offer) env.push_back({"KVRA_SETUP_OFFER", dir.File(".setup-asked")});
        Process game;
        Spawn(game, dir, "kvra", {}, env);
        ASSERT_TRUE(WaitUntil([&] {
            Placed at;
            return FindWindow("Kalvo Valley Reactor Alert", at);
        })) << c.what;
        // Nothing else: the game's own window never opened; the message waits for its answer.
        EXPECT_EQ(ReadFile(dir.File(".trace")).find(" window open"), std::string::npos) << c.what;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(waitpid(game.pid, nullptr, WNOHANG), 0) << c.what;
        KeyTo("Kalvo Valley Reactor Alert", c.answer);
        EXPECT_EQ(game.Wait(), c.exitCode) << c.what;
        Collect(game, dir);
        // The console's text and the exit code as ever.
        EXPECT_TRUE(game.out.size() >= c.endsWith.size() &&
                    game.out.compare(game.out.size() - c.endsWith.size(), std::string::npos,
                                     c.endsWith) == 0)
            << c.what << ": " << game.out;
        EXPECT_EQ(Count(game.trace, " message-window " + std::to_string(c.buttons) + "\n"), 1)
            << c.what;
        EXPECT_EQ(dir.Exists(".setup-asked"), c.setupAsked) << c.what;
        if (c.setupAsked) {
            EXPECT_EQ(ReadFile(dir.File(".setup-asked")), "setup\n") << c.what;
        }
    }
}

TEST_F(XServer, ASetupThatCannotSaveSaysSoInAWindowOverItsOwn) {
    // A folder where SOUNDS.CFG would go: the save fails through the kit's error.
    GameDir dir(false, {});
    fs::create_directory(dir.File("SOUNDS.CFG"));
    Process setup;
    Spawn(setup, dir, "setup", {}, WithDisplay());
    ASSERT_TRUE(WaitUntil([&] { return Presented(dir); }));
    for (int i = 1; i <= 6 && Count(ReadFile(dir.File(".trace")), "message-window") == 0; ++i) {
        KeyTo("Kalvo äänien asennus", "Return");
        WaitUntil([&] { return KeysRead(dir, 13) >= i; }, 5000);
    }
    Placed at;
    ASSERT_TRUE(WaitUntil([&] { return FindWindow("Kalvo äänien asennus", at, true); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(waitpid(setup.pid, nullptr, WNOHANG), 0) << "the message window waits";
    KeyTo("Kalvo äänien asennus", "Return", true);
    EXPECT_EQ(setup.Wait(), 0);
    Collect(setup, dir);
    EXPECT_EQ(setup.out, kTitleLine + "KALVO Error: Unable to write file\r\n");
    EXPECT_EQ(Count(setup.trace, " message-window 1\n"), 1);
}

TEST_F(XServer, ANoticeThatWaitsForAKeyIsAnsweredByItsWindow) {
    // No expanded memory: the notice, then a key, then the game goes on silent.
    GameDir dir(true, kSb16);
    Process game;
    Spawn(game, dir, "kvra", {},
          WithDisplay(
              {{"KVRA_EMS", "0"}, {"SDL_AUDIODRIVER", "dummy"}, {"KVRA_CLOSE_AFTER_MS", "500"}}));
    ASSERT_TRUE(WaitUntil([&] {
        Placed at;
        return FindWindow("Kalvo Valley Reactor Alert", at);
    }));
    EXPECT_EQ(ReadFile(dir.File(".trace")).find(" window open"), std::string::npos);
    KeyTo("Kalvo Valley Reactor Alert", "Return");
    EXPECT_EQ(game.Wait(), 0);
    Collect(game, dir);
    EXPECT_NE(game.out.find("ajuria (esim. EMM386).\a\r\n"), std::string::npos) << game.out;
    EXPECT_NE(game.trace.find(" key 13\n"), std::string::npos);
    EXPECT_NE(game.trace.find(" window open\n"), std::string::npos);
}

TEST_F(XServer, AtATerminalTheConsoleIsEnough) {
    GameDir dir(true, kGus);
    Process game;
    Spawn(game, dir, "kvra", {}, WithDisplay({{"SDL_AUDIODRIVER", "dummy"}}), true);
    EXPECT_EQ(game.Wait(), 0);
    Collect(game, dir);
    EXPECT_NE(game.out.find("KALVO Error: Sound Device hardware failure\r\n"), std::string::npos);
    EXPECT_EQ(game.trace.find("message-window"), std::string::npos);
}

TEST_F(XServer, ADamagedWindowSettingsFileIsReportedIgnoredAndWrittenAnew) {
    GameDir dir;
    fs::create_directories(dir.File(".config/kvra"));
    dir.WriteText(".config/kvra/window.cfg", "fullscreen maybe\nsize 1 1\n");
    Process game;
    Spawn(game, dir, "kvra", {}, WithDisplay({{"KVRA_CLOSE_AFTER_MS", "300"}}));
    EXPECT_EQ(game.Wait(60000), 0);
    Collect(game, dir);
    EXPECT_EQ(game.err, "kvra: ignoring the damaged window settings " +
                            dir.File(".config/kvra/window.cfg") + " (line 1)\n");
    EXPECT_EQ(WindowLine(game), "960 720 window");
    EXPECT_NE(ReadFile(dir.File(".config/kvra/window.cfg")).find("size 960 720\n"),
              std::string::npos);
    // And no temporary beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File(".config/kvra")), {}), 1);

    std::string title;
    bool icon;
    Process again;
    Spawn(again, dir, "kvra", {}, WithDisplay({{"KVRA_CLOSE_AFTER_MS", "3000"}}));
    ASSERT_TRUE(WaitUntil([&] { return Presented(dir); }));
    TitleAndIcon(title, icon);
    EXPECT_EQ(title, "Kalvo Valley Reactor Alert");
    EXPECT_TRUE(icon);
    EXPECT_EQ(again.Wait(60000), 0);
}

TEST_F(XServer, NoSoundDeviceIsOneLineOfOurs) {
    // A card configured, and a sound device that is not there.
    GameDir dir(true, kSb16);
    Process game;
    Spawn(game, dir, "kvra", {},
          WithDisplay({{"KVRA_CLOSE_AFTER_MS", "500"},
                       {"SDL_AUDIODRIVER", "alsa"},
                       {"AUDIODEV", "hw:99,0"}}));
    EXPECT_EQ(game.Wait(60000), 0);
    Collect(game, dir);
    // The comparison is exact, so messages from the sound libraries on standard error would fail
    // it too.
    EXPECT_EQ(game.err, "kvra: no sound device here; the game plays silent\n");
}

TEST_F(XServer, APlayersInputMethodParsesTheComposeTableOnceAndThenFindsItCached) {
    // As a player runs it: not as the superuser, for whom libX11 keeps no cache.
    GameDir dir;
    const User user = UnprivilegedUser();
    // Created before the ownership changes below, so that the player owns these folders as well.
    fs::create_directories(dir.File(".cache"));
    fs::create_directories(dir.File(".config"));
    // The player's own folder: the game writes its record files and settings there.
    ASSERT_EQ(chown(dir.Path().c_str(), user.uid, user.gid), 0);
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
        ASSERT_EQ(chown(entry.path().c_str(), user.uid, user.gid), 0);
    }
    const std::string cache = dir.File(".cache/kvra/compose");
    auto cached = [&] {
        std::vector<std::string> files;
        std::error_code error;
        // With the error_code argument a folder that does not exist yet gives an empty list
        // instead of an exception. Empty files are not counted as a cached table.
        for (const auto& entry : fs::directory_iterator(cache, error)) {
            if (entry.file_size() > 0) files.push_back(entry.path().filename());
        }
        return files;
    };
    // This run does not go through Spawn, so the host, sound driver and private folders that Spawn
    // would arrange are given here.
    const Env env = WithDisplay({{"KVRA_HOST", "sdl"},
                                 {"KVRA_CLOSE_AFTER_MS", "300"},
                                 {"SDL_AUDIODRIVER", "dummy"},
                                 {"LANG", "C.UTF-8"},
                                 {"LC_ALL", ""},
                                 {"XCOMPOSECACHE", ""},
                                 {"XDG_CACHE_HOME", dir.File(".cache")},
                                 {"XDG_CONFIG_HOME", dir.File(".config")}});
    const RunResult first = RunUnprivileged(dir, "kvra", "", env);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::vector<std::string> made = cached();
    ASSERT_EQ(made.size(), 1u) << "the first start leaves the parsed table in " << cache;
    // Taken between the two runs: the same file name with the same time afterwards means that the
    // second start did not write the table again.
    const auto written = fs::last_write_time(cache + "/" + made[0]);
    const RunResult second = RunUnprivileged(dir, "kvra", "", env);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(cached(), made);
    EXPECT_EQ(fs::last_write_time(cache + "/" + made[0]), written) << "read, not made again";
}

// ---- Without a display ---------------------------------------------------------------------

TEST(NoDisplay, NeitherProgramRunsUnseen) {
    // SDL may find no video driver at all, or only one that shows nothing: either way one
    // line that says what is missing and what to do.
    struct Case {
        const char* what;
        const char* program;
        Env env;
        // Only the beginning and end are fixed, so the text between them may vary with what SDL
        // reports.
        const char* begins;
        const char* ends;
    } const kCases[] = {
        {"the game",
         "kvra",
         {},
         "kvra: there is no display for the game's window",
         "; start the game from a desktop session\n"},
        {"setup without a terminal",
         "setup",
         {},
         "setup: there is neither a display for the setup window nor a terminal to show it in;",
         " start it from a desktop session or a terminal\n"},
        {"setup asked for a window",
         "setup",
         {{"KVRA_HOST", "sdl"}},
         "setup: there is no display for the setup window",
         "\n"},
    };
    for (const Case& c : kCases) {
        GameDir dir;
        Process p;
        // Spawn unsets a name with an empty value, so the display is gone even when the tests
        // themselves run on a desktop.
        Env env = {{"DISPLAY", ""}};
        env.insert(env.end(), c.env.begin(), c.env.end());
        Spawn(p, dir, c.program, {}, env);
        EXPECT_EQ(p.Wait(), 1) << c.what;
        Collect(p, dir);
        EXPECT_EQ(p.err.rfind(c.begins, 0), 0u) << c.what << ": " << p.err;
        // The length is tested first, because for a shorter message the subtraction would wrap and
        // compare would throw.
        EXPECT_TRUE(p.err.size() >= std::strlen(c.ends) &&
                    p.err.compare(p.err.size() - std::strlen(c.ends), std::string::npos, c.ends) ==
                        0)
            << c.what << ": " << p.err;
        // Exactly one newline, together with the matched ending, makes the message a single
        // complete line.
        EXPECT_EQ(Count(p.err, "\n"), 1) << c.what << ": " << p.err;
        EXPECT_EQ(p.out, "") << c.what;
        EXPECT_EQ(p.trace.find(" window open"), std::string::npos) << c.what;
    }
}

TEST(NoDisplay, AnInvisibleVideoDriverServesOnlyWhenAskedForByName) {
    GameDir dir;
    Process game;
    // Like the first case of the test above, but with a driver named in the environment: now the
    // game must run, although nothing can be seen.
    Spawn(game, dir, "kvra", {},
          {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", "offscreen"}, {"KVRA_CLOSE_AFTER_MS", "200"}});
    EXPECT_EQ(game.Wait(60000), 0);
    Collect(game, dir);
    EXPECT_NE(game.trace.find(" window open\n"), std::string::npos) << game.err;
}

}  // namespace
