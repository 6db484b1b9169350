// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The songs' figures of the generator's check (check.h). Loudness is measured in the
// game's own mix: the kit's mixer and module player with the settings the game starts them
// with, the intro's alarm on channel 0 at 9000 Hz as the intro plays it. What a score holds
// is read from the module's cells, its parts told apart by their instruments' names.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "check.h"
#include "music/synth.h"
#include "sound/mixer.h"
#include "sound/modules.h"

namespace {

// ---- The module's score ------------------------------------------------------------------

struct Cell {
    int period, instrument, effect, param;
};

Cell CellAt(const Bytes& mod, int pattern, int row, int channel) {
    const uint8_t* c = &mod[1084 + 1024 * size_t(pattern) + 16 * row + 4 * channel];
    return {(c[0] & 0x0F) << 8 | c[1], (c[0] & 0xF0) | c[2] >> 4, c[2] & 0x0F, c[3]};
}

// The 30-byte header of an instrument 1..31, none for another number.
const uint8_t* Header(const Bytes& mod, int instrument) {
    return instrument >= 1 && instrument <= 31 ? &mod[20 + 30 * (instrument - 1)] : nullptr;
}

std::string SampleName(const Bytes& mod, int instrument) {
    const uint8_t* h = Header(mod, instrument);
    if (!h) return "";
    const char* name = reinterpret_cast<const char*>(h);
    return std::string(name, strnlen(name, 22));
}

int SampleVolume(const Bytes& mod, int instrument) {
    const uint8_t* h = Header(mod, instrument);
    return h ? std::min<int>(h[25], 64) : 0;
}

bool SampleLoops(const Bytes& mod, int instrument) {
    const uint8_t* h = Header(mod, instrument);
    return h && (h[28] << 8 | h[29]) > 1;
}

// Whether the file holds an order table and every pattern it names: the scores are read
// only then, so a damaged song cannot send the check beyond its bytes.
bool Readable(const Bytes& mod) {
    if (mod.size() < 1084 || mod[950] < 1 || mod[950] > 128) return false;
    for (int order = 0; order < mod[950]; ++order)
        if (1084 + 1024 * (size_t(mod[952 + order]) + 1) > mod.size()) return false;
    return true;
}

// The parts of a song by the names the generator gives its instruments.
enum Part { kDrums, kBass, kLead, kStrings, kOther, kParts };

Part PartOf(const std::string& name) {
    for (const char* drum : {"kick", "snare", "rim", "hat", "tom", "crash", "boom", "timpani"})
        if (name.find(drum) != std::string::npos) return kDrums;
    if (name.find("bass") != std::string::npos) return kBass;
    for (const char* lead : {"lead", "ocarina", "trumpet"})
        if (name.find(lead) != std::string::npos) return kLead;
    if (name.find("strings") != std::string::npos) return kStrings;
    return kOther;
}

// One row of the song as it plays, with the time it starts at.
struct Row {
    int order, pattern, row;
    double time;
    Cell cells[4];
};

// Every row of the song's pass, from the first order to the last, and the pass's length.
std::vector<Row> Rows(const Bytes& mod, double* seconds) {
    std::vector<Row> rows;
    int speed = 6, tempo = 125;
    double time = 0;
    for (int order = 0; order < mod[950]; ++order) {
        const int pattern = mod[952 + order];
        for (int row = 0; row < 64; ++row) {
            Row r{order, pattern, row, time, {}};
            for (int ch = 0; ch < 4; ++ch) {
                r.cells[ch] = CellAt(mod, pattern, row, ch);
                const Cell& c = r.cells[ch];
                if (c.effect == 0xF && c.param > 0 && c.param < 0x20) speed = c.param;
                if (c.effect == 0xF && c.param > 0x20) tempo = c.param;
            }
            rows.push_back(r);
            time += speed * 2.5 / tempo;
        }
    }
    *seconds = time;
    return rows;
}

// When each row's channels sound an instrument of a part: from its note while its volume
// is above 0 (a looped sample until it is cut, a one-shot for its length).
struct Sounding {
    std::vector<bool> part[kParts];  // by part, a flag a row
};

Sounding Sound(const Bytes& mod, const std::vector<Row>& rows) {
    Sounding s;
    for (auto& p : s.part) p.assign(rows.size(), false);
    int instrument[4] = {}, volume[4] = {};
    double until[4] = {};
    int speed = 6;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        for (int ch = 0; ch < 4; ++ch) {
            const Cell& c = r.cells[ch];
            if (c.effect == 0xF && c.param > 0 && c.param < 0x20) speed = c.param;
            if (c.instrument && c.period) {
                instrument[ch] = c.instrument;
                volume[ch] = SampleVolume(mod, c.instrument);
                const uint8_t* h = Header(mod, c.instrument);
                const double words = h ? h[22] << 8 | h[23] : 0;
                // A one-shot sample lasts its length at the note's rate (Amiga clock).
                until[ch] = SampleLoops(mod, c.instrument)
                                ? 1e9
                                : r.time + 2 * words * c.period / 3546895.0;
            }
            if (c.effect == 0xC) volume[ch] = c.param;
            if (c.effect == 0xA && (c.param & 0xF0) == 0)
                volume[ch] = std::max(0, volume[ch] - (c.param & 0x0F) * (speed - 1));
            if (instrument[ch] && volume[ch] > 0 && r.time < until[ch])
                s.part[PartOf(SampleName(mod, instrument[ch]))][i] = true;
        }
    }
    return s;
}

// The first time a part sounds, and the number of its notes.
double FirstTime(const std::vector<Row>& rows, const std::vector<bool>& sounding) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (sounding[i]) return rows[i].time;
    return 1e9;
}

int Notes(const Bytes& mod, const std::vector<Row>& rows, Part part) {
    int notes = 0;
    for (const Row& r : rows)
        for (const Cell& c : r.cells)
            notes += c.instrument && c.period && PartOf(SampleName(mod, c.instrument)) == part;
    return notes;
}

// ---- The game's own mix -------------------------------------------------------------------

constexpr int kRate = 44100;

// The song and the sample mixed as the game mixes them, both channels of the output one
// after the other in `frames` (full scale 1).
struct Mix {
    std::vector<float> frames;  // interleaved stereo

    double Rms(double from, double to) const {
        const size_t a = std::min(frames.size(), size_t(from * kRate) * 2);
        const size_t b = std::min(frames.size(), size_t(to * kRate) * 2);
        double sum = 0;
        for (size_t i = a; i < b; ++i) sum += double(frames[i]) * frames[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0;
    }
};

double Db(double rms) {
    return 20 * std::log10(std::max(rms, 1e-9));
}

// The kit's mixer as the game starts it: nine channels, master volume 50, amplification
// 108 (sound/services.cpp), no audio device behind it.
void StartMixer() {
    MixerStart(kRate, 2, 16, false);
    MixerOpenChannels(9);
    MixerSetMasterVolume(50);
    MixerSetAmplification(108);
}

Mix RenderFrames(double seconds) {
    Mix mix;
    const int total = int(seconds * kRate);
    std::vector<int32_t> block(2 * 1024);
    for (int done = 0; done < total; done += 1024) {
        const int n = std::min(1024, total - done);
        std::fill(block.begin(), block.end(), 0);
        MixerRender(block.data(), n, 2);
        for (int i = 0; i < 2 * n; ++i)
            mix.frames.push_back(float(std::clamp(block[i], -32768, 32767)) / 32768.0f);
    }
    return mix;
}

// The module player reads its files by name from the current folder, as the game does: the
// song is written into a folder of its own for it.
Mix RenderSong(const Bytes& mod, double seconds) {
    char folder[] = "/tmp/kvra-check-XXXXXX";
    Mix mix;
    if (!mkdtemp(folder)) return mix;
    const std::string path = std::string(folder) + "/SONG.X";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(mod.data()), std::streamsize(mod.size()));
    char here[4096];
    if (getcwd(here, sizeof here) && chdir(folder) == 0) {
        StartMixer();
        KitModule* song = nullptr;
        if (ModuleLoad("SONG.X", &song) == 0 && ModulePlay(song, 0, 9, kRate) == 0) {
            mix = RenderFrames(seconds);
            ModuleFree(song);
        }
        MixerStop();
        if (chdir(here) != 0) std::perror("kvra_gen: back to the working folder");
    }
    std::remove(path.c_str());
    rmdir(folder);
    return mix;
}

Mix RenderAlarm(const Bytes& sample) {
    StartMixer();
    uint16_t handle = 0;
    Mix mix;
    if (MixerAddInstrument(sample.data(), 1, uint16_t(sample.size()), 0, 0, 64, 0, 1, &handle) ==
            0 &&
        MixerSetInstrument(0, handle) == 0 && MixerPlaySound(0, 9000) == 0) {
        mix = RenderFrames(double(sample.size()) / 9000.0);
        MixerRemoveInstrument(handle);
    }
    MixerStop();
    return mix;
}

// The song with only the notes of some parts: a note of another part cuts what sounded on
// its channel instead (the tempo and speed commands stay).
Bytes OnlyParts(const Bytes& mod, std::vector<Part> parts) {
    Bytes out = mod;
    const int patterns = 1 + *std::max_element(mod.begin() + 952, mod.begin() + 952 + mod[950]);
    for (int p = 0; p < patterns; ++p)
        for (int row = 0; row < 64; ++row)
            for (int ch = 0; ch < 4; ++ch) {
                const Cell c = CellAt(mod, p, row, ch);
                if (!c.instrument) continue;
                const Part part = PartOf(SampleName(mod, c.instrument));
                if (std::find(parts.begin(), parts.end(), part) != parts.end()) continue;
                uint8_t* at = &out[1084 + 1024 * size_t(p) + 16 * row + 4 * ch];
                const bool tempo = c.effect == 0xF;
                at[0] = 0, at[1] = 0;
                at[2] = uint8_t(tempo ? 0xF : 0xC);
                at[3] = uint8_t(tempo ? c.param : 0);
            }
    return out;
}

// The weakest half second of a stretch, in dB of full scale.
double Weakest(const Mix& mix, double from, double to) {
    double weakest = 1e9;
    for (double t = from; t + 0.5 <= to + 1e-9; t += 0.5)
        weakest = std::min(weakest, Db(mix.Rms(t, t + 0.5)));
    return weakest;
}

// The share of the mix's energy below 200 Hz, through two low-pass stages.
double LowShare(const Mix& mix) {
    music::Filter a, b;
    double low = 0, all = 0;
    for (size_t i = 0; i + 1 < mix.frames.size(); i += 2) {
        const float mono = 0.5f * (mix.frames[i] + mix.frames[i + 1]);
        a.Run(mono, 200, 0.7071, kRate);
        b.Run(a.low, 200, 0.7071, kRate);
        low += double(b.low) * b.low;
        all += double(mono) * mono;
    }
    return all > 0 ? low / all : 0;
}

// ---- The figures of each song -------------------------------------------------------------

void MenuSong(const FolderFiles& files, Report& report) {
    const Bytes& mod = files.file[kSong1];
    double seconds = 0;
    const std::vector<Row> rows = Rows(mod, &seconds);
    const Mix song = RenderSong(mod, seconds);
    const Mix alarm = RenderAlarm(files.file[kSnd2]);
    const double alarmDb = Db(alarm.Rms(0, 1.48));
    const double openingDb = Db(song.Rms(0, 4)), passDb = Db(song.Rms(0, seconds));
    Figure(report, alarmDb - openingDb <= 5.0,
           "SND.2 against SONG.1: the alarm %.1f dB, the song's first 4 s %.1f dB: %+.1f dB (at "
           "most +5)",
           alarmDb, openingDb, alarmDb - openingDb);
    Figure(report, alarmDb - passDb >= 3.0 && alarmDb - passDb <= 5.0,
           "SND.2 against SONG.1's whole pass (%.1f dB, %.1f s): %+.1f dB (+3 to +5)", passDb,
           seconds, alarmDb - passDb);
    const double tenDb = Db(song.Rms(0, 10));
    Figure(report, tenDb >= passDb - 3,
           "SONG.1: its first 10 s %.1f dB, its weakest half second in them %.1f dB (within 3 dB "
           "of the pass)",
           tenDb, Weakest(song, 0, 10));
    const Sounding s = Sound(mod, rows);
    const double bass = FirstTime(rows, s.part[kBass]), beat = FirstTime(rows, s.part[kDrums]);
    Figure(report, bass <= 4.0 && beat <= 4.0,
           "SONG.1: the bass comes in at %.1f s, the beat at %.1f s (by 4 s)", bass, beat);
    const int lead = Notes(mod, rows, kLead);
    Figure(report, lead >= 120, "SONG.1: %d lead notes in %.0f s (at least 120)", lead, seconds);
}

void GameSong(const FolderFiles& files, Report& report) {
    const Bytes& mod = files.file[kSong2];
    double seconds = 0;
    const std::vector<Row> rows = Rows(mod, &seconds);
    const Mix all = RenderSong(mod, seconds);
    const double leadDb = Db(RenderSong(OnlyParts(mod, {kLead}), seconds).Rms(0, seconds));
    const double rhythmDb =
        Db(RenderSong(OnlyParts(mod, {kDrums, kBass}), seconds).Rms(0, seconds));
    Figure(report, leadDb - rhythmDb >= -3,
           "SONG.2: the lead %.1f dB against the drums and bass %.1f dB: %+.1f dB (within 3 dB)",
           leadDb, rhythmDb, leadDb - rhythmDb);
    const double low = 100 * LowShare(all);
    Figure(report, low <= 40, "SONG.2: %.0f %% of the energy below 200 Hz (at most 40 %%)", low);
    // The chord progression of each order, as the roots its bass plays at each bar's start.
    std::map<std::string, int> progressions;
    for (size_t i = 0; i < rows.size(); i += 64) {
        std::string roots;
        for (int bar = 0; bar < 4; ++bar) {
            int root = -1;
            for (int r = 0; r < 16 && root < 0; ++r)
                for (const Cell& c : rows[i + 16 * bar + r].cells)
                    if (c.instrument && c.period && PartOf(SampleName(mod, c.instrument)) == kBass)
                        root = c.period;
            roots += std::to_string(root) + " ";
        }
        ++progressions[roots];
    }
    int commonest = 0;
    for (const auto& p : progressions) commonest = std::max(commonest, p.second);
    Figure(report, commonest <= 6,
           "SONG.2: %zu bass progressions over its %d orders, the commonest in %d (at most 6)",
           progressions.size(), int(mod[950]), commonest);
}

void EndSong(const FolderFiles& files, Report& report) {
    const Bytes& mod = files.file[kSong3];
    double seconds = 0;
    const std::vector<Row> rows = Rows(mod, &seconds);
    const Mix song = RenderSong(mod, 10);
    const double weakest = Weakest(song, 0, 10);
    Figure(report, weakest >= -18,
           "SONG.3: its weakest half second in the first 10 s %.1f dB (at least -18)", weakest);
    // The strings' longest silence inside the first ten seconds, which the game plays.
    const Sounding s = Sound(mod, rows);
    double gap = 0, silentSince = -1;
    for (size_t i = 0; i < rows.size() && rows[i].time < 10; ++i) {
        if (!s.part[kStrings][i] && silentSince < 0) silentSince = rows[i].time;
        if (s.part[kStrings][i] && silentSince >= 0) {
            gap = std::max(gap, rows[i].time - silentSince);
            silentSince = -1;
        }
    }
    if (silentSince >= 0) gap = std::max(gap, std::min(10.0, seconds) - silentSince);
    Figure(report, gap <= 0.5,
           "SONG.3: the strings silent for at most %.2f s in the first 10 s (at most 0.5)", gap);
}

void HallSong(const FolderFiles& files, Report& report) {
    const Bytes& mod = files.file[kSong4];
    double seconds = 0;
    const std::vector<Row> rows = Rows(mod, &seconds);
    // An order is new material when no order before it played the same notes.
    std::vector<std::string> heard;
    double fresh = 0;
    for (size_t i = 0; i < rows.size(); i += 64) {
        std::string notes;
        for (int r = 0; r < 64; ++r)
            for (const Cell& c : rows[i + r].cells)
                notes += std::to_string(c.period) + "/" + std::to_string(c.instrument) + " ";
        const double length = (i + 64 < rows.size() ? rows[i + 64].time : seconds) - rows[i].time;
        if (std::find(heard.begin(), heard.end(), notes) == heard.end()) fresh += length;
        heard.push_back(notes);
    }
    Figure(report, fresh >= 60,
           "SONG.4: %.0f s of its %.0f s are new material, not a repeat (at least 60 s)", fresh,
           seconds);
}

}  // namespace

void CheckSongs(const FolderFiles& files, Report& report) {
    bool readable = true;
    for (int id = kSong1; id <= kSong4; ++id) {
        if (Readable(files.file[id])) continue;
        Figure(report, false, "%s: no order table and patterns to read", kDataFiles[id].name);
        readable = false;
    }
    if (!readable) return;
    MenuSong(files, report);
    GameSong(files, report);
    EndSong(files, report);
    HallSong(files, report);
}
