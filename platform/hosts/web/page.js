// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The page around each program (run before it, as emscripten's pre-js, in the game and in
// the setup program alike): the game folder with its records in the browser's storage, and
// the program's end, which is told to the page's starter (start.js) with the records the
// folder then holds.
//
// The game folder is /kvra. KVRA.HI, KEYS and SOUNDS.CFG there are kept in IndexedDB: the
// folder is mounted as emscripten's IDBFS, narrowed to those three files (and the temporary
// copies a save writes first), and the machine's atomic save flushes the file and then the
// folder, which with Asyncify waits until the browser's storage holds the new record. The
// 13 data files come with the game (kvra.data) into /data and are never stored. A browser
// that keeps nothing for the page gets a folder in memory, filled with the records that the
// program before this one left (the setup's SOUNDS.CFG for the game).

(function() {
var RECORDS = ['KVRA.HI', 'KEYS', 'SOUNDS.CFG'];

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

// The records in the folder now, by name: their contents.
function recordsNow() {
    var records = {};
    FS.readdir('/kvra').forEach(function(name) {
        if (RECORDS.indexOf(name.toUpperCase()) >= 0) {
            records[name.toUpperCase()] = FS.readFile('/kvra/' + name);
        }
    });
    return records;
}

// No storage for this page (none at all, blocked, or refused): the folder lives in memory,
// as long as the page.
var inMemory = false;
function withoutStorage() {
    inMemory = true;
    FS.mount(MEMFS, {}, '/kvra');
    FS.chdir('/kvra');
    var kept = Module['records'] || {};
    Object.keys(kept).forEach(function(name) { FS.writeFile('/kvra/' + name, kept[name]); });
    if (Module['onNoStorage']) Module['onNoStorage']();
}

function openGameFolder() {
    FS.mkdir('/kvra');
    if (typeof indexedDB != 'object' || indexedDB === null) {
        withoutStorage();
        return;
    }
    addRunDependency('kvra-records');
    FS.mount(recordStore(), {}, '/kvra');
    FS.chdir('/kvra');
    FS.syncfs(true, function(error) {
        if (error) {
            FS.unmount('/kvra');
            withoutStorage();
        }
        removeRunDependency('kvra-records');
    });
}

// The console's lines are on the text screen; here they go to the browser's console too,
// without the colour codes and carriage returns a terminal would take. The codes begin with
// the escape character, so the pattern has that control character on purpose.
Module['print'] = function(line) {
    // eslint-disable-next-line no-control-regex
    console.log(line.replace(/\x1b\[\d*m|\r/g, ''));
};
Module['printErr'] = function(line) {
    console.error(line);
};
Module['preRun'] = (Module['preRun'] || []).concat([openGameFolder]);
Module['onExit'] = function(code) {
    if (Module['onProgramEnd']) Module['onProgramEnd'](code, recordsNow(), inMemory);
};
})();
