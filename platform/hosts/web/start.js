// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The page's starter: runs the page's two programs, each made from its factory (kvra.js's
// KvraGame, setup.js's KvraSetup) when it runs. The sound setup runs first when the game
// folder has no SOUNDS.CFG yet (a first visit) and when the page's "Sound setup" link asked
// for it (?setup); the game follows once SOUNDS.CFG is there. As the launcher of the
// installed game, the page starts no game without a sound choice: it says so instead.
//
// It keeps what one program must hand to the next: that the player has clicked or typed
// (the game may then sound at once), and the records (KVRA.HI, KEYS, SOUNDS.CFG), which it
// also keeps in the browser's storage:
//
// - The store is IndexedDB's database /kvra, its object store FILE_DATA, one entry a record
//   under /kvra/NAME ({timestamp, mode, contents}, as the records were always kept there).
//   Only the three records, as regular files, are taken from it; anything else it holds is
//   left out (said in one console line) and is gone after the next save, which writes the
//   folder's records and takes every other entry away, in one transaction.
// - A browser that keeps nothing for the page, a store that cannot be opened or read, and a
//   store that refuses a save (its quota used up) leave the records in the page's memory:
//   the game goes on, and the page says that the records last until it is closed.
// - One live game per browser: the page runs its programs only while it holds the Web Lock
//   "kvra". A second tab or window says that the game is open elsewhere and offers to take
//   it over; then the first one's program ends in order, as at the window's close button
//   (a name being typed is kept), its saves reach the store, and only then does the second
//   one read the store and start. So no tab ever saves over a record another tab made.
//
// The page is also an app that starts offline: its service worker (sw.js) is registered
// once the first program runs; a new build's worker, waiting for the old one's pages, takes
// over when a page starts, which then loads again from the new build alone (or, where the
// browser holds the handover back, at a later start).

(function() {
var GAME_TITLE = 'Kalvo Valley Reactor Alert', SETUP_TITLE = 'Kalvo \u00e4\u00e4nien asennus';
// The page's "Sound setup" link asked for the setup program.
var SETUP_ASKED = /[?&]setup\b/.test(location.search);
var RECORDS = ['KVRA.HI', 'KEYS', 'SOUNDS.CFG'];
// No record is larger; an entry that is cannot be one.
var LARGEST_RECORD = 65536;

function element(id) { return document.getElementById(id); }

function status(text) {
    var line = element('status');
    if (line) line.textContent = text;
}

// The notice line, with a button that does `action` when `label` is given.
function notice(text, label, action) {
    var line = element('notice'), button = element('notice-action');
    if (line) line.textContent = text;
    if (!button) return;
    button.hidden = !label;
    button.textContent = label || '';
    button.onclick = action || null;
}

var gestured = false;
['keydown', 'mousedown', 'pointerup', 'touchend'].forEach(function(type) {
    window.addEventListener(type, function(e) {
        if (e.isTrusted && e.key != 'Escape') gestured = true;
    }, true);
});

// ---- The hint: the lamps are tapped where no keyboard is seen, else the keys ------------

var keyboardSeen = false;
var records = {};  // the records as the page has them now, by name

function showHint() {
    var hint = element('hint');
    if (!hint) return;
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (coarse && !keyboardSeen) {
        hint.textContent = 'Tap the lamps to play. Tap a menu item to run it; in the sound ' +
            'setup tap a line to choose it and again to confirm it. Esc is the button.';
        return;
    }
    var keys = records['KEYS'];
    var lamps = keys && keys.length == 4 ? String.fromCharCode.apply(null, keys).split('') :
                                           ['A', 'S', 'D', 'F'];
    hint.textContent = 'Keys: the arrows and Enter in the menu; the lamps red, green, blue ' +
        'and yellow are ' + lamps.join(' ') + '; Alt+Enter full screen. The picture can be ' +
        'clicked or tapped too.';
}
window.addEventListener('keydown', function(e) {
    if (!e.isTrusted || keyboardSeen || e.key == 'Unidentified' || e.key == 'Process') return;
    keyboardSeen = true;
    showHint();
}, true);

// ---- The store -------------------------------------------------------------------------

var STORE_DB = '/kvra', STORE_VERSION = 21, STORE_NAME = 'FILE_DATA';
var db = null;            // the open store, null when the page keeps no records
var storeFailed = false;  // the last save was refused

function withoutStore(why) {
    db = null;
    notice(
        'This browser keeps no records for this page' + (why ? ' (' + why + ')' : '') +
        ': the hall of fame and your keys last until the page is closed.');
}

function openStore(callback) {
    var request;
    try {
        if (typeof indexedDB != 'object' || indexedDB === null) return callback(null);
        request = indexedDB.open(STORE_DB, STORE_VERSION);
    } catch (e) {
        return callback(e);
    }
    request.onupgradeneeded = function() {
        var opened = request.result, store;
        if (opened.objectStoreNames.contains(STORE_NAME)) {
            store = request.transaction.objectStore(STORE_NAME);
        } else {
            store = opened.createObjectStore(STORE_NAME);
        }
        if (!store.indexNames.contains('timestamp')) {
            store.createIndex('timestamp', 'timestamp', {unique: false});
        }
    };
    request.onsuccess = function() {
        var opened = request.result;
        // A newer page elsewhere wants to change the store: this one lets it.
        opened.onversionchange = function() { opened.close(); };
        callback(null, opened);
    };
    request.onerror = function(e) {
        e.preventDefault();
        callback(request.error || new Error('the store cannot be opened'));
    };
}

// What the store holds that is a record: a regular file of the game folder's top level
// named as one, not larger than a record can be. Gives its contents, or null.
function storedRecord(key, value) {
    if (typeof key != 'string' || key.slice(0, 6) != '/kvra/') return null;
    var name = key.slice(6);
    if (RECORDS.indexOf(name) < 0 || !value || typeof value != 'object') return null;
    var mode = value.mode, contents = value.contents;
    if (typeof mode != 'number' || (mode & 0xF000) != 0x8000) return null;
    if (!(contents instanceof Uint8Array) || contents.length > LARGEST_RECORD) return null;
    return contents;
}

// The records the store holds, by name (or an error).
function loadRecords(callback) {
    var transaction, keys, values;
    try {
        transaction = db.transaction(STORE_NAME, 'readonly');
        var store = transaction.objectStore(STORE_NAME);
        keys = store.getAllKeys();
        values = store.getAll();
    } catch (e) {
        return callback(e);
    }
    transaction.oncomplete = function() {
        var found = {}, left = [];
        keys.result.forEach(function(key, i) {
            var contents = storedRecord(key, values.result[i]);
            if (contents) {
                found[key.slice(6)] = contents;
            } else {
                left.push(String(key));
            }
        });
        if (left.length) {
            console.warn(
                'kvra: the browser\'s storage holds ' + left.length + ' entr' +
                (left.length == 1 ? 'y' : 'ies') + ' that are no record of the ' +
                'game, left out and removed at the next save: ' + left.join(', '));
        }
        callback(null, found);
    };
    transaction.onabort =
        function() { callback(transaction.error || new Error('the store cannot be read')); };
}

// Stores the folder's records, and only those, in one transaction. The callback has the
// error when the store refused it.
function saveRecords(folder, callback) {
    var transaction, answered = false;
    var answer = function(error) {
        if (answered) return;
        answered = true;
        callback(error);
    };
    try {
        transaction = db.transaction(STORE_NAME, 'readwrite');
        var store = transaction.objectStore(STORE_NAME);
        var keys = store.getAllKeys();
        keys.onsuccess = function() {
            keys.result.forEach(function(key) {
                var name = typeof key == 'string' ? key.slice(6) : '';
                if (key !== '/kvra/' + name || RECORDS.indexOf(name) < 0 ||
                    !Object.prototype.hasOwnProperty.call(folder, name)) {
                    store.delete(key);
                }
            });
            Object.keys(folder).forEach(function(name) {
                store.put(
                    {timestamp: new Date(), mode: 0x81A4, contents: new Uint8Array(folder[name])},
                    '/kvra/' + name);
            });
        };
    } catch (e) {
        return answer(e);
    }
    transaction.oncomplete = function() { answer(null); };
    transaction.onabort =
        function() { answer(transaction.error || new Error('the store refused the records')); };
}

// A program's save: the records it has now. Saved or not, they are the page's records.
function storeRecords(folder, done) {
    records = folder;
    showHint();
    if (!db) return done();
    saveRecords(folder, function(error) {
        if (error) {
            if (!storeFailed) console.warn('kvra: the records cannot be stored: ' + error);
            storeFailed = true;
            notice(
                'The records cannot be kept: the browser\'s storage for this page ' +
                'refused them (' + (error.name || error) + '). The hall of fame and your ' +
                'keys last until the page is closed.');
        } else if (storeFailed) {
            storeFailed = false;
            notice('');
        }
        done();
    });
}

// ---- The programs ----------------------------------------------------------------------

var running = null;      // the program's module while one runs
var movingAway = false;  // another tab takes the game over: no program starts here now

function run(factory, script, title, ended) {
    document.title = title;
    var start = function() {
        if (movingAway) return movedAway();
        var module = {
            records: records,
            gestured: function() { return gestured; },
            storeRecords: storeRecords,
            onProgramEnd: function(code, now) {
                records = now;
                running = null;
                // After the program's own last calls: its exit is still unwinding.
                setTimeout(function() {
                    if (movingAway) return movedAway();
                    ended(code, now);
                }, 0);
            },
            setStatus: function(text) {
                var progress = /^Downloading.*\((\d+)\/(\d+)\)/.exec(text);
                if (progress) {
                    status('Loading\u2026 ' + Math.floor(100 * progress[1] / progress[2]) + ' %');
                }
            },
            onAbort: function(what) { status('The program stopped on an error: ' + what); },
        };
        running = module;
        window[factory](module);
        registerWorker();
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
        releaseGame();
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
            releaseGame();
        }
    });
}

// The store is read once the game is this tab's; then the setup or the game runs.
function startPrograms() {
    status('Loading\u2026');
    openStore(function(error, opened) {
        if (!opened) {
            withoutStore(error ? 'its storage cannot be opened' : '');
            return begin();
        }
        db = opened;
        loadRecords(function(error, found) {
            if (error) {
                withoutStore('its storage cannot be read');
            } else {
                records = found;
            }
            begin();
        });
    });
    function begin() {
        showHint();
        if (SETUP_ASKED || !records['SOUNDS.CFG']) {
            runSetup();
        } else {
            runGame();
        }
    }
}

// ---- One live game per browser ---------------------------------------------------------

var LOCK = 'kvra';
var channel = typeof BroadcastChannel == 'function' ? new BroadcastChannel('kvra') : null;
var release = null;  // gives the lock back while this tab holds it

function holdGame() {
    return new Promise(function(resolve) {
        release = resolve;
        document.body.classList.remove('elsewhere');
        notice('');
        startPrograms();
    });
}

function releaseGame() {
    if (db) db.close();
    db = null;
    if (release) release();
    release = null;
}

// Another tab asks for the game: the program here ends in order first.
if (channel) {
    channel.onmessage = function(e) {
        if (e.data != 'take-over' || !release || movingAway) return;
        movingAway = true;
        if (!running) return movedAway();
        running['closeAsked'] = true;
        if (running['askClose']) running['askClose']();
    };
}

function movedAway() {
    releaseGame();
    document.body.classList.add('elsewhere');
    status('');
    notice(
        'The game has moved to another tab or window.', 'Play here',
        function() { location.reload(); });
}

function takeOver() {
    notice('Waiting for the other tab or window to close the game\u2026');
    if (channel) channel.postMessage('take-over');
    navigator.locks.request(LOCK, holdGame);
}

function claimGame() {
    if (!navigator.locks) return startPrograms();
    navigator.locks.request(LOCK, {ifAvailable: true}, function(lock) {
        if (lock) return holdGame();
        document.body.classList.add('elsewhere');
        status('');
        notice('The game is open in another tab or window.', 'Play here', takeOver);
    });
}

// ---- The app: its service worker --------------------------------------------------------

var workerRegistered = false;
function registerWorker() {
    if (workerRegistered || !('serviceWorker' in navigator)) return;
    workerRegistered = true;
    navigator.serviceWorker.register('sw.js').catch(function(
        error) { console.warn('kvra: the page cannot be kept for offline visits: ' + error); });
}

// The app's manifest, linked once the page knows it runs this build: a page with a manifest
// has the browser look at the app (its icons, its worker) for a while, which holds the old
// worker and would keep the new one from taking over at once.
function linkManifest() {
    var link = document.createElement('link');
    link.rel = 'manifest';
    link.href = 'manifest.webmanifest';
    document.head.appendChild(link);
}

// A new build's worker waits while a page of the old one is open: this page, the old
// build's, hands over to it before any program runs and loads again, all from the new one.
// The browser may hold the handover back while it still has work of the old worker's for
// this page; the page does not wait for it longer than TAKE_OVER_MS, but runs the build it
// has (whole, from the old worker's cache), and the new one takes over at a later start.
var TAKE_OVER_MS = 3000;
function takeNewBuild(then) {
    if (!('serviceWorker' in navigator) || !navigator.serviceWorker.controller) return then();
    navigator.serviceWorker.getRegistration().then(
        function(registration) {
            if (!registration) return then();
            // A new build's worker waiting, or already taking over (activating) while this
            // page still has the old one.
            var active = registration.active, controller = navigator.serviceWorker.controller;
            var takingOver = active && active !== controller && active.state == 'activating';
            if (!registration.waiting && !takingOver) return then();
            var settled = false;
            navigator.serviceWorker.addEventListener('controllerchange', function() {
                if (settled) return;
                settled = true;
                location.reload();
            });
            if (registration.waiting) registration.waiting.postMessage('take-over');
            setTimeout(function() {
                if (settled) return;
                settled = true;
                console.warn(
                    'kvra: the new build did not take over yet; this start runs the one at hand');
                then();
            }, TAKE_OVER_MS);
        },
        function() { then(); });
}

showHint();
takeNewBuild(function() {
    linkManifest();
    claimGame();
});
})();
