// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The page's starter: runs the page's two programs, each made from its factory (kvra.js's
// KvraGame, setup.js's KvraSetup) when it runs. The sound setup runs first when the game
// folder has no SOUNDS.CFG yet (a first visit) and when the page's "Sound setup" link asked
// for it (?setup); the game follows once SOUNDS.CFG is there. As the launcher of the
// installed game, the page starts no game without a sound choice: it says so instead.
//
// It also keeps what one program must hand to the next: that the player has clicked or
// typed (the game may then sound at once), and, in a browser that keeps no records for the
// page, the records themselves (setup's SOUNDS.CFG), held in memory between the two.

(function() {
var GAME_TITLE = 'Kalvo Valley Reactor Alert', SETUP_TITLE = 'Kalvo \u00e4\u00e4nien asennus';
// The page's "Sound setup" link asked for the setup program.
var SETUP_ASKED = /[?&]setup\b/.test(location.search);

function element(id) { return document.getElementById(id); }

function status(text) {
    var line = element('status');
    if (line) line.textContent = text;
}

var gestured = false;
['keydown', 'mousedown', 'pointerup', 'touchend'].forEach(function(type) {
    window.addEventListener(type, function(e) {
        if (e.isTrusted && e.key != 'Escape') gestured = true;
    }, true);
});

// The names of the records the browser's storage holds for the game folder (as the game
// folder's IDBFS keeps them: /kvra/NAME in the store FILE_DATA of the database /kvra), or
// null when the page gets no storage.
function storedRecords(callback) {
    var open;
    try {
        if (typeof indexedDB != 'object' || indexedDB === null) return callback(null);
        open = indexedDB.open('/kvra');
    } catch {
        return callback(null);
    }
    open.onerror = function() { callback(null); };
    open.onsuccess = function() {
        var db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) {
            db.close();
            return callback([]);
        }
        var keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = function() {
            db.close();  // the program's own opening may then change the database's version
            callback(keys.result.map(function(key) {
                return String(key).slice(String(key).lastIndexOf('/') + 1).toUpperCase();
            }));
        };
        keys.onerror = function() {
            db.close();
            callback(null);
        };
    };
}

// Without storage the records pass from one program to the next here.
var records = {};

function run(factory, script, title, ended) {
    document.title = title;
    var start = function() {
        window[factory]({
            records: records,
            gestured: function() { return gestured; },
            onNoStorage: function() {
                element('notice').textContent =
                    'This browser keeps no records for this page: the hall of fame and your ' +
                    'keys last until the page is closed.';
            },
            onProgramEnd: function(code, now, inMemory) {
                if (inMemory) records = now;
                // After the program's own last calls: its exit is still unwinding.
                setTimeout(function() { ended(code, now); }, 0);
            },
            setStatus: function(text) {
                var progress = /^Downloading.*\((\d+)\/(\d+)\)/.exec(text);
                if (progress) {
                    status('Loading\u2026 ' + Math.floor(100 * progress[1] / progress[2]) + ' %');
                }
            },
            onAbort: function(what) { status('The program stopped on an error: ' + what); },
        });
    };
    if (window[factory]) return start();
    var tag = document.createElement('script');
    tag.src = script;
    tag.onload = start;
    tag.onerror = function() { status('The page could not load ' + script + '.'); };
    document.body.appendChild(tag);
}

function runGame() {
    run('KvraGame', 'kvra.js', GAME_TITLE, function(code) {
        document.body.classList.add('ended');
        document.body.dataset.exitCode = code;
        status(
            'The program has ended' + (code ? ' (exit code ' + code + ')' : '') +
            '. Reload the page to play again.');
    });
}

function runSetup() {
    run('KvraSetup', 'setup.js', SETUP_TITLE, function(code, now) {
        // A reload now runs the game.
        if (SETUP_ASKED) history.replaceState(null, '', location.pathname);
        if (now['SOUNDS.CFG']) {
            runGame();
        } else {
            document.title = GAME_TITLE;
            document.body.classList.add('ended');
            status(
                'No sound card was chosen, so the game does not start: choose one in the ' +
                'sound setup.');
        }
    });
}

status('Loading\u2026');
storedRecords(function(names) {
    if (SETUP_ASKED || !names || names.indexOf('SOUNDS.CFG') < 0) {
        runSetup();
    } else {
        runGame();
    }
});
})();
