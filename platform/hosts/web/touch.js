// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The page's pointing device and its typing, the touch side of the web host (page.h's
// kvra_page_text_entry), linked as an emscripten library beside host.js.
//
// Presses: a finger, a pen or the mouse's main button going down on the picture is a press
// of the machine's pointing device at its place in the picture, as fractions of the canvas
// (which is the picture's 4:3 area, in every orientation and in full screen), with no delay.
// Only the first finger presses; a second one, a long press or a swipe does nothing, and the
// page neither zooms, scrolls nor selects text there (touch-action and user-select in the
// page's style, and the default actions of the touch events held back here).
//
// Typing: while the program reads typed text, a hidden text field has the focus (a tap on
// the picture gives it again, which raises a phone's own keyboard). A key that reaches the
// page as a key is taken by the keyboard's listener (host.js) as ever; what a phone's
// keyboard types without keys (its input events, composed words and corrections among
// them) is found by comparing the field with what it held, and goes in as typed
// characters and Backspaces. The field starts with a mark that is not typed, so that a
// Backspace on an empty line still has something to rub out, and is seen.

mergeInto(LibraryManager.library, {
    $KvraTouch__deps: ['$KvraPage'],
    $KvraTouch: {
        field: null,
        mark: '\u00a0',  // what the field holds before the typed text
        typed: '',       // what it held after the mark at the last look
        wanted: false,   // the program reads typed text

        start: function() {
            var page = KvraPage, touch = KvraTouch;
            var box = page.canvas.parentElement;
            page.listen(box, 'pointerdown', touch.onPress);
            page.listen(box, 'pointerup', touch.onRelease);
            // The touch events' default actions: the emulated mouse and click (which would take
            // the focus from the text field), double-tap zoom, the long press's menu.
            page.listen(box, 'touchend', function(e) { e.preventDefault(); });
            page.listen(box, 'contextmenu', function(e) { e.preventDefault(); });
            touch.field = document.getElementById('typing');
            if (touch.field) page.listen(touch.field, 'input', touch.onInput);
            var esc = document.getElementById('esc');
            if (esc) {
                // As the full screen button: it never keeps the focus.
                page.listen(esc, 'mousedown', function(e) { e.preventDefault(); });
                page.listen(esc, 'click', function() { page.push(0, 27, 1); });
            }
            touch.setWanted(false);
        },

        onPress: function(e) {
            if (!e.isPrimary || (e.pointerType == 'mouse' && e.button != 0)) return;
            e.preventDefault();
            var canvas = KvraPage.canvas, r = canvas.getBoundingClientRect();
            if (!r.width || !r.height) return;
            var across = (e.clientX - r.left) / r.width, down = (e.clientY - r.top) / r.height;
            if (!(across >= 0 && across < 1 && down >= 0 && down < 1)) return;
            KvraPage.push(4, Math.floor(across * 65536), Math.floor(down * 65536));
        },

        // A phone raises its keyboard for a field focused in answer to a tap.
        onRelease: function(e) {
            if (e.isPrimary && KvraTouch.wanted) KvraTouch.focus();
        },

        focus: function() {
            var field = KvraTouch.field;
            if (field && document.activeElement !== field) field.focus({preventScroll: true});
        },

        clear: function() {
            var touch = KvraTouch;
            touch.typed = '';
            if (touch.field) touch.field.value = touch.mark;
        },

        setWanted: function(on) {
            var touch = KvraTouch, field = touch.field;
            touch.wanted = !!on;
            document.body.classList.toggle('typing', touch.wanted);
            if (!field) return;
            touch.clear();
            if (touch.wanted) {
                touch.focus();
            } else if (document.activeElement === field) {
                field.blur();
            }
        },

        onInput: function() {
            var touch = KvraTouch, page = KvraPage, value = touch.field.value;
            var marked = value.slice(0, touch.mark.length) == touch.mark;
            var now = marked ? value.slice(touch.mark.length) : value;
            var before = Array.from(touch.typed), after = Array.from(now);
            var same = 0;
            while (same < before.length && same < after.length && before[same] == after[same]) {
                ++same;
            }
            // A mark rubbed out is one Backspace more than the text that followed it.
            var rubbed = before.length - same + (marked ? 0 : 1);
            for (var i = 0; i < rubbed; ++i) page.push(0, 8, 14);
            for (var j = same; j < after.length; ++j) {
                var c = after[j].codePointAt(0);
                if (c == 10 || c == 13) {
                    page.push(0, 13, 28);
                } else {
                    page.push(1, c, 0);
                }
            }
            touch.typed = now;
            if (!marked) {
                touch.field.value = touch.mark + now;
                touch.field.setSelectionRange(touch.field.value.length, touch.field.value.length);
            }
        },
    },

    kvra_page_text_entry__deps: ['$KvraTouch'],
    kvra_page_text_entry: function(on) { KvraTouch.setWanted(on); },
});
