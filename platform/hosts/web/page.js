// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The page around each program (run before it, as emscripten's pre-js, in the game and in
// the setup program alike): the game folder, and the program's end, which is told to the
// page's starter (start.js) with the records the folder then holds.
//
// The game folder is /kvra, a folder in memory. It starts with the records the starter
// hands over (those the browser's storage held, or those the program before this one left)
// and nothing else; the 13 data files come with the game (kvra.data) into /data and are
// linked into the folder by the web host. Whenever a save flushes a record (the machine's
// atomic save flushes the file and then the folder, which with Asyncify waits for the
// answer), the folder's records go to the starter, which stores them in the browser's
// storage. A store that fails does not fail the save: the record is in the folder, the game
// goes on, and the starter says that the records cannot be kept.

(function() {
var RECORDS = ['KVRA.HI', 'KEYS', 'SOUNDS.CFG'];

// The records in the folder now, by name: their contents. Only regular files count.
function recordsNow() {
    var records = {};
    FS.readdir('/kvra').forEach(function(name) {
        var path = '/kvra/' + name;
        if (RECORDS.indexOf(name.toUpperCase()) < 0 || !FS.isFile(FS.lstat(path).mode)) return;
        records[name.toUpperCase()] = FS.readFile(path);
    });
    return records;
}

// The folder's file system: the memory's, with a flush that hands the records over.
function recordFolder() {
    var type = Object.assign({}, MEMFS);
    type.syncfs = function(mount, populate, callback) {
        if (populate || !Module['storeRecords']) return callback(null);
        Module['storeRecords'](recordsNow(), function() { callback(null); });
    };
    return type;
}

function openGameFolder() {
    FS.mkdir('/kvra');
    FS.mount(recordFolder(), {}, '/kvra');
    FS.chdir('/kvra');
    var kept = Module['records'] || {};
    Object.keys(kept).forEach(function(name) {
        if (RECORDS.indexOf(name) >= 0) FS.writeFile('/kvra/' + name, kept[name]);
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
    if (Module['onProgramEnd']) Module['onProgramEnd'](code, recordsNow());
};
})();
