// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The least any program can spend on what the game's menu shows: a window whose band of
// changing rows is put through memory shared with the X server 60 times a second, while a
// second thread wakes as often as the audio device asks for sound. It computes nothing: each
// frame's rows are copies of two ready rows, taken in turn. The window bench runs it beside
// the game, at the same sizes and with the band the fire covers there, so that the game's
// figures can be read against what presenting alone costs on the machine at hand.
//
// Usage: bench_present_floor WINDOW_W WINDOW_H SECONDS
// Says the band's size on standard output, runs that long and ends; the bench reads its CPU
// time from /proc meanwhile.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/hosts/sdl/blit.h"

namespace {

// The menu's fire window in the frame (where DrawFire draws): rows 36 to 83, columns 50 to
// 279.
constexpr int kFireTop = 36, kFireBottom = 84, kFireLeft = 50, kFireRight = 280;

void SleepUntil(timespec& at, long nanos) {
    at.tv_nsec += nanos;
    while (at.tv_nsec >= 1000000000) {
        at.tv_nsec -= 1000000000;
        ++at.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

double Seconds(const timespec& t) {
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WINDOW_W WINDOW_H SECONDS\n", argv[0]);
        return 2;
    }
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]), seconds = std::atoi(argv[3]);
    if (w < 4 || h < 3 || w > 16384 || h > 16384 || seconds <= 0) {
        std::fprintf(stderr, "%s: no such window or time\n", argv[0]);
        return 2;
    }
    // The fire's window where the game's 4:3 area puts it.
    int ax, ay, aw, ah;
    pc::FitArea(w, h, ax, ay, aw, ah);
    const int bx = ax + kFireLeft * aw / 320, by = ay + kFireTop * ah / 200;
    const int bw = ax + (kFireRight * aw + 319) / 320 - bx;
    const int bh = ay + (kFireBottom * ah + 199) / 200 - by;
    std::printf("%dx%d\n", bw, bh);
    std::fflush(stdout);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }
    int major, minor;
    Bool pixmaps;
    if (!XShmQueryVersion(display, &major, &minor, &pixmaps)) {
        std::fprintf(stderr, "%s: the X server shares no memory\n", argv[0]);
        return 1;
    }
    const int screen = DefaultScreen(display);
    const ::Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                                unsigned(w), unsigned(h), 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    XShmSegmentInfo segment = {};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
                                    unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr,
                                    &segment, unsigned(w), unsigned(h));
    if (!image || image->bits_per_pixel != 32) {
        std::fprintf(stderr, "%s: no 32-bit image\n", argv[0]);
        return 1;
    }
    segment.shmid =
        shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * std::size_t(h), IPC_CREAT | 0600);
    void* memory = segment.shmid >= 0 ? shmat(segment.shmid, nullptr, 0) : (void*)-1;
    if (memory == (void*)-1) {
        std::fprintf(stderr, "%s: no shared memory\n", argv[0]);
        return 1;
    }
    segment.shmaddr = image->data = static_cast<char*>(memory);
    segment.readOnly = False;
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    GC gc = XCreateGC(display, window, 0, nullptr);
    const int completion = XShmGetEventBase(display) + ShmCompletion;

    // The audio device's pace: 512 frames at 44100 Hz.
    std::atomic<bool> done{false};
    std::thread audio([&done] {
        timespec at;
        clock_gettime(CLOCK_MONOTONIC, &at);
        while (!done) SleepUntil(at, 1000000000L * 512 / 44100);
    });

    std::vector<uint32_t> rows[2] = {std::vector<uint32_t>(std::size_t(bw), 0x00402010u),
                                     std::vector<uint32_t>(std::size_t(bw), 0x00C08040u)};
    timespec at, start;
    clock_gettime(CLOCK_MONOTONIC, &at);
    start = at;
    bool pending = false;
    for (unsigned frame = 0;; ++frame) {
        SleepUntil(at, 1000000000L / 60);
        if (Seconds(at) - Seconds(start) >= seconds) break;
        // The last put read, or this frame is left out, as the game does.
        XEvent event;
        while (XPending(display)) {
            XNextEvent(display, &event);
            if (event.type == completion) pending = false;
        }
        if (pending) continue;
        for (int y = 0; y < bh; ++y) {
            std::memcpy(image->data + std::size_t(by + y) * std::size_t(image->bytes_per_line) +
                            std::size_t(bx) * 4,
                        rows[(frame + unsigned(y)) & 1].data(), std::size_t(bw) * 4);
        }
        XShmPutImage(display, window, gc, image, bx, by, bx, by, unsigned(bw), unsigned(bh), True);
        XFlush(display);
        pending = true;
    }
    done = true;
    audio.join();
    XShmDetach(display, &segment);
    XCloseDisplay(display);
    shmdt(memory);
    return 0;
}
