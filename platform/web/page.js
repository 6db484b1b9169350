// The page around the program (run before it, as emscripten's pre-js): the text panel that
// shows the console, the game folder with its records in the browser's storage, and what the
// page shows when the program ends.
//
// The game folder is /kvra. KVRA.HI, KEYS and SOUNDS.CFG there are kept in IndexedDB: the
// folder is mounted as emscripten's IDBFS, narrowed to those three files (and the temporary
// copies a save writes first), and the machine's atomic save flushes the file and then the
// folder, which with Asyncify waits until the browser's storage holds the new record. The
// 13 data files come with the page (kvra.data) into /data and are never stored.

(function() {
var RECORDS = ['KVRA.HI', 'KEYS', 'SOUNDS.CFG'];
// The no-sound SOUNDS.CFG: card 4 (No Sound), the rest as the setup program leaves it.
var NO_SOUND = [0x04, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x44, 0xAC, 0x00, 0x00];

function element(id) { return document.getElementById(id); }

function status(text) {
    var line = element('status');
    if (line) line.textContent = text;
}

// The console as the text panel shows it: lines in the DOS text colours, which the machine
// sends as ANSI colour codes.
var colour = '';
function write(line, error) {
    var panel = element('text');
    if (!panel) return;
    var parts = line.replace(/\r/g, '').split(/\x1b\[(\d*)m/);
    for (var i = 0; i < parts.length; ++i) {
        if (i % 2 == 1) {
            var code = parseInt(parts[i] || '0', 10);
            colour = code >= 30 && code <= 37 || code >= 90 && code <= 97 ? 'c' + code : '';
            continue;
        }
        if (!parts[i]) continue;
        var span = document.createElement('span');
        span.textContent = parts[i];
        if (error)
            span.className = 'error';
        else if (colour)
            span.className = colour;
        panel.appendChild(span);
    }
    panel.appendChild(document.createTextNode('\n'));
}

function isRecord(path) {
    var name = path.slice(path.lastIndexOf('/') + 1).toUpperCase();
    if (name.charAt(0) == '.' && name.slice(-4) == '.TMP') name = name.slice(1, -4);
    return RECORDS.indexOf(name) >= 0;
}

// IDBFS for the record files only: the data files' links and anything else in the folder
// are neither stored nor, when the folder is filled from storage, taken away.
function recordStore() {
    var store = Object.assign({}, IDBFS);
    store.syncfs = function(mount, populate, callback) {
        IDBFS.getLocalSet(mount, function(error, local) {
            if (error) return callback(error);
            Object.keys(local.entries).forEach(function(path) {
                if (!isRecord(path)) delete local.entries[path];
            });
            IDBFS.getRemoteSet(mount, function(error, remote) {
                if (error) return callback(error);
                // Every record the folder holds is written, not only those whose time differs
                // from the stored one's: a file made and saved again within one millisecond (the
                // empty KVRA.HI of the start, then its default table) keeps the same time.
                if (!populate) {
                    Object.keys(local.entries)
                        .forEach(function(path) { delete remote.entries[path]; });
                }
                IDBFS.reconcile(populate ? remote : local, populate ? local : remote, callback);
            });
        });
    };
    return store;
}

function hasRecord(name) {
    return FS.readdir('/kvra').some(function(entry) { return entry.toUpperCase() == name; });
}

// No storage for this page (none at all, blocked, or refused): the game runs, and its
// records last as long as the page.
function withoutStorage() {
    FS.mount(MEMFS, {}, '/kvra');
    FS.chdir('/kvra');
    element('notice').textContent =
        'This browser keeps no records for this page: the hall of fame and your keys ' +
        'last until the page is closed.';
}

function openGameFolder() {
    FS.mkdir('/kvra');
    addRunDependency('kvra-records');
    var stored = typeof indexedDB == 'object' && indexedDB !== null;
    if (stored) {
        FS.mount(recordStore(), {}, '/kvra');
        FS.chdir('/kvra');
        FS.syncfs(true, ready);
    } else {
        withoutStorage();
        ready(null);
    }

    function ready(error) {
        if (error) {
            FS.unmount('/kvra');
            withoutStorage();
        }
        if (!hasRecord('SOUNDS.CFG')) {
            // The place where the setup program will run on a first visit, once it can draw on
            // the canvas. Until then the page chooses no sound card for the player.
            FS.writeFile('/kvra/SOUNDS.CFG', new Uint8Array(NO_SOUND));
            FS.syncfs(false, function() { removeRunDependency('kvra-records'); });
            return;
        }
        removeRunDependency('kvra-records');
    }
}

Module['print'] = function(line) {
    write(line, false);
};
Module['printErr'] = function(line) {
    write(line, true);
    console.error(line);
};
Module['setStatus'] = function(text) {
    var progress = /^Downloading.*\((\d+)\/(\d+)\)/.exec(text);
    if (progress) status('Loading the game… ' + Math.floor(100 * progress[1] / progress[2]) + ' %');
};
Module['preRun'] = (Module['preRun'] || []).concat([openGameFolder]);
Module['onExit'] = function(code) {
    document.body.classList.remove('graphics');
    document.body.classList.add('ended');
    document.body.dataset.exitCode = code;
    status(
        'The program has ended' + (code ? ' (exit code ' + code + ')' : '') +
        '. Reload the page to play again.');
};
Module['onAbort'] = function(what) {
    document.body.classList.remove('graphics');
    status('The program stopped on an error: ' + what);
};
status('Loading…');
})();
