// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The page's side of the web host, the functions that page.h declares: the canvas that shows
// the display, the keyboard that gives DOS key codes, the game pads, and the sleep in which
// the browser has its turn. Linked into the program as an emscripten library; the page
// around it is page.js, the presses on the picture and the typing touch.js, and the audio
// output's side audio.js.
//
// The picture: the page's style gives the canvas the 4:3 area of its box from the first
// layout on, so nothing moves when the program starts; the frame (mode 13h's 320x200, or the
// text screen's 640x400) is drawn nearest-neighbour at the largest whole multiple that fits
// that area (the canvas's own pixels), and the browser scales that smoothly to the area
// itself, so pixels stay sharp at any size, as in the window.
//
// Game pads: polled through the Gamepad API by the machine (pads.cpp) once one has shown
// itself.
//
// Keys: a key that types a character sends it in the host's layout, with Shift and Caps
// Lock as the browser applied them, and the PC scan code of its place; the keys that type
// nothing send their DOS codes. Held keys repeat as the host's own typematic repeats them,
// and the modifiers come with every event, so nothing stays held here when the page loses
// the focus. F5, F11, F12, Ctrl+R and Tab stay the browser's, and so do Enter and Space on a
// control of the page's footer that has the keyboard's focus (Tab brings it there).
//
// The program's end can be asked for by the page (askClose: another tab takes the game
// over): it ends in order, as at the window's close button.

mergeInto(LibraryManager.library, {
    $KvraPage__deps: ['$callUserCallback', '$KvraTouch'],
    $KvraPage: {
        canvas: null,
        context: null,
        frame: null,  // the last picture, at its own size, for redrawing at another size
        frameContext: null,
        keys: [],  // kind, code, scan for each keystroke not yet taken
        // The picture the machine has handed over and the page not yet drawn: where it is in
        // the program's memory, its size and the band of rows changed since the last drawing.
        pending: null,
        frameAsked: false,  // a display frame has been asked for, to draw it in
        drawn: 0,           // pictures drawn so far
        waker: null,        // ends the current sleep
        timer: 0,
        nudge: null,  // a message channel, for the short sleeps
        shortMs: 0,   // the short sleep's timer, set when its message comes
        sleeps: 0,    // sleeps so far: a message is for the sleep that sent it only
        firstFrame: true,

        // clang-format off
        // PC keyboard scan codes (set 1) of the keys that type characters, by their place.
        scans: {
            KeyA: 30, KeyB: 48, KeyC: 46, KeyD: 32, KeyE: 18, KeyF: 33, KeyG: 34, KeyH: 35,
            KeyI: 23, KeyJ: 36, KeyK: 37, KeyL: 38, KeyM: 50, KeyN: 49, KeyO: 24, KeyP: 25,
            KeyQ: 16, KeyR: 19, KeyS: 31, KeyT: 20, KeyU: 22, KeyV: 47, KeyW: 17, KeyX: 45,
            KeyY: 21, KeyZ: 44, Digit1: 2, Digit2: 3, Digit3: 4, Digit4: 5, Digit5: 6, Digit6: 7,
            Digit7: 8, Digit8: 9, Digit9: 10, Digit0: 11, Minus: 12, Equal: 13, BracketLeft: 26,
            BracketRight: 27, Semicolon: 39, Quote: 40, Backquote: 41, Backslash: 43, Comma: 51,
            Period: 52, Slash: 53, Space: 57, IntlBackslash: 86,
        },
        // The keys that type nothing: character code and scan code; 0 is an extended key.
        controls: {
            Enter: [13, 28], Escape: [27, 1], Backspace: [8, 14],
            ArrowUp: [0, 72], ArrowDown: [0, 80], ArrowLeft: [0, 75], ArrowRight: [0, 77],
            Home: [0, 71], End: [0, 79], PageUp: [0, 73], PageDown: [0, 81], Insert: [0, 82],
            Delete: [0, 83], F1: [0, 59], F2: [0, 60], F3: [0, 61], F4: [0, 62], F6: [0, 64],
            F7: [0, 65], F8: [0, 66], F9: [0, 67], F10: [0, 68],
        },
        // clang-format on

        pads: false,    // a game pad has shown itself
        listeners: [],  // [target, type, function, capture] of each, to take them off again
        observer: null,

        listen: function(target, type, handler, capture) {
            target.addEventListener(type, handler, !!capture);
            KvraPage.listeners.push([target, type, handler, !!capture]);
        },

        start: function() {
            var page = KvraPage;
            page.canvas = document.getElementById('canvas');
            page.context = page.canvas.getContext('2d', {alpha: false});
            page.frame = document.createElement('canvas');
            page.frame.width = 320;
            page.frame.height = 200;
            page.canvas.dataset.frame = '320x200';
            page.frameContext = page.frame.getContext('2d', {alpha: false});
            page.listen(window, 'keydown', page.onKeyDown, true);
            page.listen(window, 'resize', page.fit);
            page.listen(document, 'fullscreenchange', page.fit);
            if (typeof ResizeObserver != 'undefined') {
                page.observer = new ResizeObserver(page.fit);
                page.observer.observe(page.canvas);
            }
            // A pad shows itself with its first press: from then on the machine looks at them.
            page.listen(window, 'gamepadconnected', function() {
                page.pads = true;
                page.wake();
            });
            // With the last one gone they are left alone again: the machine's next look finds
            // none and lets go of what they held.
            page.listen(window, 'gamepaddisconnected', function() {
                var pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
                page.pads = pads.some(function(pad) { return pad && pad.connected; });
                page.wake();
            });
            var button = document.getElementById('full');
            if (button) {
                // The button never keeps the focus, so Space and Enter stay the game's.
                page.listen(button, 'mousedown', function(e) { e.preventDefault(); });
                page.listen(button, 'click', page.toggleFullscreen);
            }
            KvraTouch.start();
            // Asked before the program could hear it, it hears it now.
            Module['askClose'] = function() { page.push(5, 0, 0); };
            if (Module['closeAsked']) Module['askClose']();
            page.fit();
        },

        // The program has ended: the page may run another, which listens for itself.
        stop: function() {
            var page = KvraPage;
            page.listeners.forEach(function(l) { l[0].removeEventListener(l[1], l[2], l[3]); });
            page.listeners = [];
            page.pending = null;
            KvraTouch.setWanted(false);
            Module['askClose'] = function() {};
            if (page.observer) page.observer.disconnect();
            page.observer = null;
            page.waker = null;
            clearTimeout(page.timer);
        },

        // The canvas's own size: a whole multiple of the frame's that fits the 4:3 area the
        // page's style gives it, in device pixels.
        fit: function() {
            var page = KvraPage;
            var area = page.canvas.getBoundingClientRect();
            var ratio = window.devicePixelRatio || 1;
            var areaW = Math.max(1, Math.round(area.width * ratio));
            var areaH = Math.max(1, Math.round(area.height * ratio));
            var frameW = page.frame.width, frameH = page.frame.height;
            var scale =
                Math.max(1, Math.min(Math.floor(areaW / frameW), Math.floor(areaH / frameH)));
            if (page.canvas.width != frameW * scale || page.canvas.height != frameH * scale) {
                page.canvas.width = frameW * scale;
                page.canvas.height = frameH * scale;
                page.draw();
            }
        },

        // Rows `first` to `end` of the last picture onto the canvas (all when not given).
        draw: function(first, end) {
            var page = KvraPage, width = page.frame.width;
            if (first === undefined) first = 0, end = page.frame.height;
            var scale = page.canvas.width / width;
            page.context.imageSmoothingEnabled = false;
            page.context.drawImage(
                page.frame, 0, first, width, end - first, 0, first * scale, page.canvas.width,
                (end - first) * scale);
        },

        toggleFullscreen: function() {
            if (document.fullscreenElement) {
                document.exitFullscreen();
            } else {
                var box = KvraPage.canvas.parentElement;
                if (box.requestFullscreen) box.requestFullscreen();
            }
        },

        push: function(kind, code, scan) {
            var page = KvraPage;
            page.keys.push(kind, code, scan);
            // At most a few seconds of typing ahead: the BIOS buffer holds 15 keys anyway.
            if (page.keys.length > 3 * 64) page.keys.splice(0, 3);
            page.wake();
        },

        onKeyDown: function(e) {
            var page = KvraPage;
            if (e.isComposing) return;
            if (e.altKey && e.key == 'Enter') {
                if (!e.repeat) page.toggleFullscreen();
                e.preventDefault();
                return;
            }
            if (e.key == 'F5' || e.key == 'F11' || e.key == 'F12' || e.key == 'Tab') return;
            if (e.ctrlKey && (e.key == 'r' || e.key == 'R')) return;
            var focused = document.activeElement;
            if ((e.key == 'Enter' || e.key == ' ') && focused && focused.closest &&
                focused.closest('footer')) {
                return;
            }
            var altGraph = e.getModifierState && e.getModifierState('AltGraph');
            var ctrl = e.ctrlKey && !altGraph, alt = e.altKey && !altGraph;
            var scan = page.scans[e.code] || 0;
            var control = page.controls[e.key];
            var chars = Array.from(e.key);
            if (ctrl && (e.key == 'Pause' || e.key == 'Cancel')) {
                page.push(2, 0, 0);  // Ctrl+Break
            } else if (ctrl && (e.key == 'c' || e.key == 'C')) {
                page.push(3, 0, 0);  // Ctrl+C
            } else if (control) {
                page.push(0, control[0], control[1]);
            } else if (ctrl && /^[a-zA-Z]$/.test(e.key)) {
                page.push(0, e.key.toLowerCase().charCodeAt(0) - 96, scan);  // Ctrl+letter: 1..26
            } else if (alt && scan) {
                page.push(0, 0, scan);  // Alt+key: an extended key of its scan code
            } else if (chars.length == 1 && !ctrl && !alt) {
                page.push(1, chars[0].codePointAt(0), scan);
            } else {
                return;  // Shift, dead keys and the like: nothing for the game
            }
            e.preventDefault();
        },

        // The machine sleeps until `ms` have passed or a key arrives; it looks again at the
        // time itself. A timer runs a whole number of ms and ends a little after it: rounded
        // up, a sleep does not end just short of its time, so a wait is one sleep and not a
        // few more turns for its last fraction of a millisecond (each turn of the program
        // costs the page far more than a late millisecond: the waits count from where the
        // last one was due to end, so the program keeps its pace). A browser holds back a
        // timer set from a chain of timers' own callbacks to at least 4 ms, which would make
        // each of the game's 1 ms waits (the game over's rising tone and its pause, 3200 of
        // them) last four times as long: a short sleep sets its timer from a message's
        // callback, which begins no such chain.
        sleep: function(ms, wakeUp) {
            var page = KvraPage;
            page.waker = wakeUp;
            ++page.sleeps;
            if (ms >= 4) {
                page.timer = setTimeout(page.wake, Math.ceil(ms));
                return;
            }
            if (!page.nudge) {
                page.nudge = new MessageChannel();
                page.nudge.port1.onmessage = function(e) {
                    // Only for the sleep that sent it: a key may have ended that one already.
                    if (page.waker && e.data == page.sleeps) {
                        page.timer = setTimeout(page.wake, page.shortMs);
                    }
                };
            }
            page.shortMs = Math.ceil(ms);
            page.nudge.port2.postMessage(page.sleeps);
        },

        wake: function() {
            var page = KvraPage;
            var waker = page.waker;
            if (!waker) return;
            page.waker = null;
            clearTimeout(page.timer);
            // As the browser's own callbacks into the program run: the end of the program (its
            // exit unwinds the stack) is no error of the page.
            callUserCallback(waker);
        },

        // The display frame asked for: the picture handed over since the last one is drawn
        // now, without waking the program.
        onFrame: function() {
            KvraPage.frameAsked = false;
            KvraPage.drawPending();
        },

        // The changed rows of the picture the machine handed over, from its memory (which holds
        // the latest picture whole), onto the frame's own canvas and from there onto the canvas.
        drawPending: function() {
            var page = KvraPage, p = page.pending;
            if (!p) return;
            page.pending = null;
            if (page.frame.width != p.width || page.frame.height != p.height) {
                // Another mode: the frame's own canvas takes its size (which clears it), the
                // canvas its multiple, and the picture comes whole.
                page.frame.width = p.width;
                page.frame.height = p.height;
                page.canvas.dataset.frame = p.width + 'x' + p.height;
                page.fit();
            }
            var rows = p.end - p.first;
            var pixels = new Uint8ClampedArray(
                HEAPU8.buffer, p.rgba + p.first * p.width * 4, rows * p.width * 4);
            page.frameContext.putImageData(new ImageData(pixels, p.width, rows), 0, p.first);
            page.draw(p.first, p.end);
            ++page.drawn;
            if (page.firstFrame) {
                page.firstFrame = false;
                // The page's first frame, for its figures (the first program's).
                if (!document.body.dataset.firstFrameMs) {
                    document.body.dataset.firstFrameMs = performance.now().toFixed(1);
                }
                var status = document.getElementById('status');
                if (status) status.textContent = '';
            }
        },
    },

    kvra_page_start__deps: ['$KvraPage'],
    kvra_page_start: function() { KvraPage.start(); },

    kvra_page_stop__deps: ['$KvraPage'],
    kvra_page_stop: function() { KvraPage.stop(); },

    kvra_page_show__deps: ['$KvraPage'],
    kvra_page_show: function(rgba, width, height, first, end, now) {
        var page = KvraPage, p = page.pending;
        if (first >= end) {
            // Nothing new: only what waits is drawn, with `now`.
        } else if (p && p.width == width && p.height == height) {
            p.rgba = rgba;
            p.first = Math.min(p.first, first);
            p.end = Math.max(p.end, end);
        } else {
            page.pending = {rgba: rgba, width: width, height: height, first: first, end: end};
        }
        if (now) {
            page.drawPending();
        } else if (page.pending && !page.frameAsked) {
            page.frameAsked = true;
            requestAnimationFrame(page.onFrame);
        }
    },

    kvra_page_frames_drawn__deps: ['$KvraPage'],
    kvra_page_frames_drawn: function() { return KvraPage.drawn; },

    kvra_page_take_keys__deps: ['$KvraPage'],
    kvra_page_take_keys: function(keys, max) {
        var page = KvraPage;
        var count = Math.min(max, page.keys.length / 3);
        for (var i = 0; i < 3 * count; ++i) HEAP32[(keys >> 2) + i] = page.keys[i];
        page.keys.splice(0, 3 * count);
        return count;
    },

    kvra_page_take_pads__deps: ['$KvraPage'],
    kvra_page_take_pads: function(state, max) {
        if (!KvraPage.pads || !navigator.getGamepads) return 0;
        var pads = navigator.getGamepads(), focused = document.hasFocus();
        var count = Math.min(max, pads.length), at = state >> 2;
        for (var i = 0; i < count; ++i, at += 4) {
            var pad = pads[i];
            HEAP32[at] = pad && pad.connected && focused ? 1 : 0;
            if (!HEAP32[at]) continue;
            var bits = 0;
            for (var b = 0; b < Math.min(pad.buttons.length, 31); ++b) {
                if (pad.buttons[b].pressed) bits |= 1 << b;
            }
            var axis = function(n) {
                var v = pad.axes.length > n ? pad.axes[n] : 0;
                return Math.round(Math.max(-1, Math.min(1, v)) * 32767);
            };
            HEAP32[at + 1] = bits;
            HEAP32[at + 2] = axis(0);
            HEAP32[at + 3] = axis(1);
        }
        return count;
    },

    kvra_page_sleep__deps: ['$KvraPage', '$Asyncify'],
    kvra_page_sleep: function(
        ms) { return Asyncify.handleSleep(function(wakeUp) { KvraPage.sleep(ms, wakeUp); }); },
});
