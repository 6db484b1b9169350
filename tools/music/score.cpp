// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The composition toolkit: parsing note and chord names and writing score lines.
#include "score.h"

#include <sstream>
#include <vector>

namespace music {

// Turns lines of score text into pattern cells. Play, Chords and Arpeggio split a line with Tokens
// and move on one step per token, while Beat moves one row per character; names become note
// indexes through Note, ParseChord and ChordRoot. Cells are reached through At, which stops a line
// that overruns the pattern. A cell has a single effect field, shared by volume, cut, vibrato,
// slide, arpeggio and tempo, so a later write replaces an earlier one and the order of calls
// matters.
static int PitchClass(char letter) {
    static const int kClasses[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (letter < 'A' || letter > 'G') return -1;
    return kClasses[letter - 'A'];
}

// "C#3" gives 2 * 12 + 0 + 1 = 25 and "Bb1" gives 0 + 11 - 1 = 10. An accidental may cross an
// octave, so "B#1" is 12, the same as C-2, but "Cb1" and "B#3" leave the table and fail.
int Note(const std::string& name) {
    int pc = name.size() == 3 ? PitchClass(name[0]) : -1;
    int octave = name.size() == 3 ? name[2] - '1' : -1;
    int shift = 0;
    if (name.size() == 3 && name[1] == '#')
        shift = 1;
    else if (name.size() == 3 && name[1] == 'b')
        shift = -1;
    else if (name.size() == 3 && name[1] != '-')
        pc = -1;
    int note = octave * 12 + pc + shift;
    // The pitch class needs its own test: a bad letter in octave 2 would otherwise come out as 12
    // - 1 = 11, a valid note.
    if (pc < 0 || octave < 0 || octave > 2 || note < 0 || note > 35)
        SongFault("no such note: \"" + name + "\"");
    return note;
}

Chord ParseChord(const std::string& name) {
    Chord chord;
    const int letter = name.empty() ? -1 : PitchClass(name[0]);
    size_t i = 1;
    int shift = 0;
    if (i < name.size() && name[i] == '#')
        shift = 1, ++i;
    else if (i < name.size() && name[i] == 'b')
        shift = -1, ++i;
    if (i < name.size() && name[i] == 'm') chord.minor = true, ++i;
    // Letter, accidental and "m" are taken in that order and must use up the whole name, so "Am7"
    // fails with one character left.
    if (letter < 0 || i != name.size()) SongFault("no such chord: \"" + name + "\"");
    // Adding 12 keeps the remainder from going negative: "Cb" is (0 - 1 + 12) % 12 = 11.
    chord.root = (letter + shift + 12) % 12;
    return chord;
}

int ChordRoot(const Chord& chord, int lowest) {
    // The result lies between `lowest` and `lowest` + 11. With `lowest` 19 (G-2) and a D chord, 2
    // - 7 + 12 = 7 steps up gives 26, D-3; a G chord stays on 19.
    int note = lowest + ((chord.root - lowest % 12) + 12) % 12;
    if (note > 35) SongFault("chord root above B-3");
    return note;
}

static std::vector<std::string> Tokens(const std::string& score) {
    std::vector<std::string> tokens;
    std::string spaced = score;
    for (char& c : spaced)
        if (c == '|') c = ' ';  // bar lines may touch their neighbours
    std::istringstream in(spaced);
    std::string token;
    while (in >> token) tokens.push_back(token);
    return tokens;
}

// `score` serves only the message, to show which line ran over.
static Cell& At(Pattern& pattern, int row, int channel, const std::string& score) {
    if (row < 0 || row >= kRows || channel < 0 || channel >= kChannels)
        SongFault("score runs past the pattern (row " + std::to_string(row) + "): \"" + score +
                  "\"");
    return pattern.cells[row][channel];
}

// An effect that works only on the row that carries it (vibrato, volume slide) is written on
// every row of the step.
static void Hold(Pattern& pattern, int row, int step, int channel, int effect, int param,
                 const std::string& score) {
    for (int r = 0; r < step; ++r) {
        Cell& cell = At(pattern, row + r, channel, score);
        cell.effect = effect;
        cell.param = param;
    }
}

static int Volume(const std::string& digits) {
    // Two digits at most keep stoi within range; values from 65 to 99 are left for SetVolume to
    // reject.
    if (digits.empty() || digits.size() > 2 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        SongFault("bad volume \"" + digits + "\"");
    return std::stoi(digits);
}

static void SetVolume(Cell& cell, int volume) {
    // A negative volume leaves the effect field untouched, so the note sounds at its sample's own
    // volume.
    if (volume < 0) return;
    if (volume > 64) SongFault("volume above 64");
    cell.effect = 0xC;
    cell.param = volume;
}

void Play(Pattern& pattern, const Voice& voice, int step, const std::string& score, int row) {
    for (const std::string& token : Tokens(score)) {
        // Fetched before the token is looked at, so even a "." beyond the last row ends the
        // generator.
        Cell& cell = At(pattern, row, voice.channel, score);
        if (token == "^") {
            cell.effect = 0xC;
            cell.param = 0;
        } else if (token == "~") {
            Hold(pattern, row, step, voice.channel, 0x4, voice.vibrato, score);
        } else if (token == ">") {
            Hold(pattern, row, step, voice.channel, 0xA, voice.slide, score);
        } else if (token != ".") {
            size_t colon = token.find(':');
            // Without a colon, substr takes the whole token. The range is tested again below
            // because transposing can push a valid note out of the table.
            int note = Note(token.substr(0, colon)) + voice.transpose;
            if (note < 0 || note > 35) SongFault("transposed note outside C-1..B-3: " + token);
            cell.note = note;
            cell.instrument = voice.instrument;
            // A volume written in the score wins over the voice's own.
            SetVolume(cell,
                      colon == std::string::npos ? voice.volume : Volume(token.substr(colon + 1)));
        }
        row += step;
    }
}

void Chords(Pattern& pattern, const ChordVoice& voice, int step, const std::string& score,
            int row) {
    for (const std::string& token : Tokens(score)) {
        Cell& cell = At(pattern, row, voice.channel, score);
        if (token == "^") {
            cell.effect = 0xC;
            cell.param = 0;
        } else if (token == ">") {
            Hold(pattern, row, step, voice.channel, 0xA, voice.slide, score);
        } else if (token != ".") {
            // Tokens other than "^", ">" and "." must be chord names, so "~" fails here, unlike in
            // Play.
            Chord chord = ParseChord(token);
            cell.note = ChordRoot(chord, voice.lowest);
            // The chord's colour comes from the choice of sample; the cell itself holds only the
            // root.
            cell.instrument = chord.minor ? voice.minor : voice.major;
            SetVolume(cell, voice.volume);
        }
        row += step;
    }
}

void Arpeggio(Pattern& pattern, const Voice& voice, int lowest, int step, const std::string& score,
              int row) {
    // The running arpeggio, carried from token to token so that "." continues it; -1 means nothing
    // is sounding, and "." then writes nothing.
    int param = -1;
    for (const std::string& token : Tokens(score)) {
        if (token == "^") {
            Cell& cell = At(pattern, row, voice.channel, score);
            cell.effect = 0xC;
            cell.param = 0;
            param = -1;
            row += step;
            continue;
        }
        if (token != ".") {
            Chord chord = ParseChord(token);
            Cell& cell = At(pattern, row, voice.channel, score);
            cell.note = ChordRoot(chord, lowest);
            // The highest note of the arpeggio is the fifth, 7 semitones up, so the root can be 28
            // at most.
            if (cell.note + 7 > 35) SongFault("arpeggio above B-3: " + token);
            cell.instrument = voice.instrument;
            // Each hex digit is a distance in semitones above the root: 3 and 7 for minor, 4 and 7
            // for major.
            param = chord.minor ? 0x37 : 0x47;
        }
        // The arpeggio lasts one row in a tracker, so every row of the step carries it; the
        // first row of a new note keeps its volume instead.
        for (int r = 0; r < step && param >= 0; ++r) {
            Cell& cell = At(pattern, row + r, voice.channel, score);
            if (r == 0 && token != "." && voice.volume >= 0) {
                SetVolume(cell, voice.volume);
            } else {
                cell.effect = 0x0;
                cell.param = param;
            }
        }
        row += step;
    }
}

void Beat(Pattern& pattern, int channel, const Kit& kit, const std::string& hits, int row) {
    for (char c : hits) {
        if (c == '|' || c == ' ') continue;
        if (c != '.') {
            // The mask keeps the index inside the 128 entries. Entries the kit didn't set have
            // instrument 0 and are refused next.
            const DrumHit& hit = kit.hits[uint8_t(c) & 127];
            if (!hit.instrument) SongFault(std::string("no drum for '") + c + "'");
            Cell& cell = At(pattern, row, channel, hits);
            cell.note = hit.note;
            cell.instrument = hit.instrument;
            SetVolume(cell, hit.volume);
        }
        ++row;
    }
}

std::string NoteName(int note) {
    static const char* const kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                           "F#", "G-", "G#", "A-", "A#", "B-"};
    if (note < 0 || note > 35) SongFault("note index outside the table");
    // The inverse of Note: 25 gives "C#" and "3". Flats come back as sharps.
    return std::string(kNames[note % 12]) + char('1' + note / 12);
}

std::string BrokenChord(const std::string& chord, int lowest, const std::string& shape) {
    Chord c = ParseChord(chord);
    int root = ChordRoot(c, lowest);
    int third = c.minor ? 3 : 4;
    const int steps[5] = {0, third, 7, 12, 12 + third};
    std::string score;
    for (char s : shape) {
        if (s == ' ' || s == '|') continue;
        if (s < '0' || s > '4') SongFault("bad broken-chord shape: " + shape);
        // For "Am" from 19 the root is 21, so shape digit 4 gives 21 + 15 = 36, which drops to 24
        // and is written as C-3.
        int note = root + steps[s - '0'];
        while (note > 35) note -= 12;
        score += NoteName(note) + " ";
    }
    return score;
}

void SetTempo(Pattern& pattern, int tempo) {
    if (tempo <= 0x20 || tempo > 0xFF) SongFault("tempo outside F21h..FFh");
    for (int ch = 0; ch < kChannels; ++ch) {
        Cell& cell = pattern.cells[0][ch];
        // The parameter counts too, since an arpeggio is effect 0 with a parameter that isn't 0.
        // Call this after the lines that write row 0, or they may overwrite the tempo.
        if (cell.effect == 0 && cell.param == 0) {
            cell.effect = 0xF;
            cell.param = tempo;
            return;
        }
    }
    SongFault("no free cell on row 0 for the tempo");
}

// Replaces whatever effect the cell had, a volume included, and leaves its note and instrument
// alone.
void Effect(Pattern& pattern, int row, int channel, int effect, int param) {
    Cell& cell = At(pattern, row, channel, "effect");
    cell.effect = effect;
    cell.param = param;
}

}  // namespace music
