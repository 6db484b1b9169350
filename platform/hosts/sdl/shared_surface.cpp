// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/hosts/sdl/shared_surface.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace pc {

namespace {

// The errors of one attach, caught instead of ending the program (Xlib's default).
bool attachFailed = false;
int CatchError(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

// Shared memory works only with a server on this machine; one reached over the network
// (ssh's forwarding, for one) would look for the segment on its own machine.
bool IsLocal(Display* display) {
    const char* name = DisplayString(display);
    return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

}  // namespace

struct SharedSurface::State {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int completionType = 0;
    SDL_PixelFormat* format = nullptr;
    XShmSegmentInfo segment = {};
    XImage* image = nullptr;
    unsigned long lastSent = 0;  // the request number of the last put
    bool pending = false;        // the server may not have read it yet

    void DropImage() {
        if (!image) return;
        // The server detaches after the puts before it, so the segment outlives them.
        XShmDetach(display, &segment);
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
        shmdt(segment.shmaddr);
        segment = {};
        pending = false;
    }

    static Bool IsCompletion(Display*, XEvent* event, XPointer self) {
        const auto* state = reinterpret_cast<const State*>(self);
        return event->type == state->completionType &&
               reinterpret_cast<XShmCompletionEvent*>(event)->drawable == state->window;
    }
};

SharedSurface::SharedSurface() = default;
SharedSurface::~SharedSurface() {
    Close();
}

bool SharedSurface::IsOpen() const {
    return state_ != nullptr;
}

bool SharedSurface::Open(SDL_Window* window) {
    Close();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    int major, minor;
    Bool pixmaps;
    // Asked first without a word: Xlib's own query says on standard error that it is missing.
    int opcode, event, error;
    if (!IsLocal(display) || !XQueryExtension(display, "MIT-SHM", &opcode, &event, &error) ||
        !XShmQueryVersion(display, &major, &minor, &pixmaps)) {
        return false;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
    const Visual* visual = attributes.visual;
    const Uint32 format = SDL_MasksToPixelFormatEnum(
        32, Uint32(visual->red_mask), Uint32(visual->green_mask), Uint32(visual->blue_mask), 0);
    if (format == SDL_PIXELFORMAT_UNKNOWN) return false;
    auto state = std::make_unique<State>();
    state->display = display;
    state->window = info.info.x11.window;
    state->visual = attributes.visual;
    state->depth = attributes.depth;
    state->format = SDL_AllocFormat(format);
    if (!state->format) return false;
    XGCValues values = {};
    values.graphics_exposures = False;
    state->gc = XCreateGC(display, state->window, GCGraphicsExposures, &values);
    state->completionType = XShmGetEventBase(display) + ShmCompletion;
    state_ = std::move(state);
    return true;
}

void SharedSurface::Close() {
    if (!state_) return;
    state_->DropImage();
    if (state_->gc) XFreeGC(state_->display, state_->gc);
    SDL_FreeFormat(state_->format);
    XFlush(state_->display);
    state_.reset();
}

bool SharedSurface::Resize(int w, int h, bool& fresh) {
    fresh = false;
    if (!state_) return false;
    State& s = *state_;
    if (s.image && s.image->width == w && s.image->height == h) return true;
    s.DropImage();
    fresh = true;
    if (w <= 0 || h <= 0) {
        Close();
        return false;
    }
    s.image = XShmCreateImage(s.display, s.visual, unsigned(s.depth), ZPixmap, nullptr, &s.segment,
                              unsigned(w), unsigned(h));
    if (!s.image || s.image->bits_per_pixel != 32) {
        if (s.image) XDestroyImage(s.image);
        s.image = nullptr;
        Close();
        return false;
    }
    s.segment.shmid = shmget(IPC_PRIVATE, std::size_t(s.image->bytes_per_line) * std::size_t(h),
                             IPC_CREAT | 0600);
    void* memory = s.segment.shmid >= 0 ? shmat(s.segment.shmid, nullptr, 0) : (void*)-1;
    if (memory == (void*)-1) {
        if (s.segment.shmid >= 0) shmctl(s.segment.shmid, IPC_RMID, nullptr);
        s.image->data = nullptr;
        XDestroyImage(s.image);
        s.image = nullptr;
        Close();
        return false;
    }
    s.segment.shmaddr = s.image->data = static_cast<char*>(memory);
    s.segment.readOnly = False;
    attachFailed = false;
    XErrorHandler before = XSetErrorHandler(&CatchError);
    XShmAttach(s.display, &s.segment);
    XSync(s.display, False);
    XSetErrorHandler(before);
    // Gone once both sides have let go of it, however the program ends.
    shmctl(s.segment.shmid, IPC_RMID, nullptr);
    if (attachFailed) {
        s.image->data = nullptr;
        XDestroyImage(s.image);
        s.image = nullptr;
        shmdt(memory);
        s.segment = {};
        Close();
        return false;
    }
    return true;
}

int SharedSurface::W() const {
    return state_ && state_->image ? state_->image->width : 0;
}
int SharedSurface::H() const {
    return state_ && state_->image ? state_->image->height : 0;
}
uint8_t* SharedSurface::Pixels() const {
    return state_ && state_->image ? reinterpret_cast<uint8_t*>(state_->image->data) : nullptr;
}
int SharedSurface::Pitch() const {
    return state_ && state_->image ? state_->image->bytes_per_line : 0;
}
const SDL_PixelFormat* SharedSurface::Format() const {
    return state_ ? state_->format : nullptr;
}

bool SharedSurface::Ready() {
    if (!state_ || !state_->pending) return true;
    State& s = *state_;
    // The completion, or an error, for the last put has been read (by SDL's event pump,
    // maybe) once the server's count of requests handled has reached it.
    auto taken = [&] { return LastKnownRequestProcessed(s.display) - s.lastSent < (1ul << 31); };
    if (!taken()) {
        XEvent event;
        XCheckIfEvent(s.display, &event, &State::IsCompletion, reinterpret_cast<XPointer>(&s));
    }
    s.pending = !taken();
    return !s.pending;
}

void SharedSurface::Send(const SDL_Rect* rects, int count, bool wait) {
    if (!state_ || !state_->image) return;
    State& s = *state_;
    const SDL_Rect whole = {0, 0, s.image->width, s.image->height};
    // Only the last put asks for the completion: the server takes them in order.
    int last = -1;
    SDL_Rect r;
    for (int i = 0; i < count; ++i) {
        if (SDL_IntersectRect(&rects[i], &whole, &r)) last = i;
    }
    for (int i = 0; i <= last; ++i) {
        if (!SDL_IntersectRect(&rects[i], &whole, &r)) continue;
        XShmPutImage(s.display, s.window, s.gc, s.image, r.x, r.y, r.x, r.y, unsigned(r.w),
                     unsigned(r.h), i == last ? True : False);
        s.lastSent = NextRequest(s.display) - 1;
        s.pending = true;
    }
    if (wait) {
        XSync(s.display, False);
        s.pending = false;
    } else {
        XFlush(s.display);
    }
}

}  // namespace pc
