// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// Figures of the audio path.
//
// Mixing (the default, or `recorded`), on the headless host: the CPU time of the kit
// playing a song end to end through the path the game plays (the module player, the
// samples, the speaker, saturation and the 16-bit stream) beside libxmp rendering the same
// song alone at the same rate and settings, in the steady state: each one's start-up is
// left out of its figure. The kit's stream is pulled in 512-frame blocks as the sdl host's
// audio callback pulls it, or with `recorded` made as the headless host records KVRA_AUDIO
// while its virtual clock moves (into /dev/null). Rounds alternate between the two; each
// figure is the median of five rounds, the ratio the median of the rounds' ratios:
//  - the menu: SONG.1 for 605 s at 44100 Hz, 16-bit stereo;
//  - a game: SONG.2 for 600 s with the button beep every 0.3 s (long enough that the
//    figure is not lost in the grain of the CPU clock).
//
// `latency` (the sdl host, under X with xdotool): the time from a key's arrival at the host
// (an X key event sent through XTest by a running xdotool) to the beep's first sample
// leaving the audio callback, and the device buffer that then plays before it.
// Usage: bench_audio_mix GAME_FOLDER [recorded | latency]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/machine/audio.h"
#include "platform/machine/audiosink.h"
#include "platform/pc.h"
#include "sound/kit.h"
#include "sound/mixer.h"
#include "sound/modules.h"

namespace {

constexpr int kRate = 44100;
constexpr int kRounds = 5;

double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::vector<uint8_t> ReadSample() {
    std::vector<uint8_t> data(770);
    pc::FileHandle handle;
    std::size_t got = 0;
    if (pc::FileOpen("SND.1", pc::OpenMode::Read, handle) == 0) {
        pc::FileRead(handle, data.data(), data.size(), got);
        pc::FileClose(handle);
    }
    return data;
}

void Fail(const char* what, int code) {
    std::printf("%s: %s\n", what, KitErrorMessage(code));
    std::exit(1);
}

// The kit on a Sound Blaster at 44100 Hz, 16-bit stereo, with the button beep loaded.
uint16_t StartKit() {
    KitReset();
    KitConfig = {3, 5, -1, -1, -1, kRate, 10};
    int error = KitInit();
    if (error != 0) Fail("KitInit", error);
    if ((error = KitOpenChannels(9)) != 0) Fail("KitOpenChannels", error);
    KitSoundDevice->DeviceSetMasterVolume(50);
    KitSoundDevice->DeviceSetAmplification(108);
    const std::vector<uint8_t> beep = ReadSample();
    uint16_t handle = 0;
    KitSoundDevice->DeviceAddInstrument(beep.data(), 1, uint16_t(beep.size()), 0, 0, 64, 0, 1,
                                        &handle);
    return handle;
}

void Beep(uint16_t handle) {
    KitSoundDevice->DeviceSetInstrument(0, handle);
    KitSoundDevice->DevicePlaySound(0, 9000);
}

// The playing song through the output stage as an audio device pulls it: 512-frame blocks
// of the stream, a beep every `beepMs` (0: none).
void AsTheDevicePulls(int seconds, int beepMs, uint16_t beep) {
    constexpr int kBlock = 512;
    static uint8_t stream[kBlock * 4];
    const long frames = long(seconds) * kRate;
    const long beepFrames = long(beepMs) * kRate / 1000;
    long nextBeep = 0;
    for (long frame = 0; frame < frames; frame += kBlock) {
        if (beepMs != 0 && frame >= nextBeep) {
            Beep(beep);
            nextBeep += beepFrames;
        }
        pc::AudioRender(stream, kBlock);
    }
}

// The same as the headless host records it while its virtual clock moves.
void AsRecorded(int seconds, int beepMs, uint16_t beep) {
    if (beepMs == 0) {
        pc::Delay(unsigned(seconds) * 1000);
        return;
    }
    for (int ms = 0; ms < seconds * 1000; ms += beepMs) {
        Beep(beep);
        pc::Delay(unsigned(beepMs));
    }
}

// `recorded`: as the headless host records it, else as the device pulls it. One way a run:
// either renders the stream on its own (the recording as the virtual clock moves).
void Mixing(bool recorded) {
    setenv("KVRA_HOST", "headless", 1);
    unsetenv("KVRA_KEYS");
    if (recorded) {
        setenv("KVRA_AUDIO", "/dev/null", 1);
    } else {
        unsetenv("KVRA_AUDIO");
    }
    setenv("KVRA_LIMIT_MS", "100000000", 1);
    pc::Boot(pc::Program::Game);
    const uint16_t beep = StartKit();
    struct Case {
        const char* what;
        const char* file;
        int seconds, beepMs;
    } cases[] = {{"menu: SONG.1, 605 s", "SONG.1", 605, 0},
                 {"game: SONG.2, 600 s, a beep every 0.3 s", "SONG.2", 600, 300}};
    for (const Case& c : cases) {
        KitModule* song = nullptr;
        if (const int error = KitLoadModule(c.file, &song); error != 0) Fail(c.file, error);
        std::vector<double> alone, kit, ratios;
        for (int round = 0; round < kRounds; ++round) {
            KitModule* reference = nullptr;
            if (const int error = ModuleAloneStart(c.file, kRate, &reference); error != 0) {
                Fail("libxmp alone", error);
            }
            double start = CpuSeconds();
            ModuleAloneRender(reference, kRate, c.seconds);
            alone.push_back(CpuSeconds() - start);
            ModuleAloneEnd(reference);

            if (const int error = KitPlayModule(song, 0); error != 0) Fail("KitPlayModule", error);
            start = CpuSeconds();
            if (recorded) {
                AsRecorded(c.seconds, c.beepMs, beep);
            } else {
                AsTheDevicePulls(c.seconds, c.beepMs, beep);
            }
            kit.push_back(CpuSeconds() - start);
            KitStopModule(song);
            ratios.push_back(kit.back() / alone.back());
        }
        std::printf("  %-41s %-33s libxmp alone %.3f s, the kit %.3f s: %.3f\n", c.what,
                    recorded ? "as the headless host records it" : "as the audio device pulls it",
                    Median(alone), Median(kit), Median(ratios));
        KitFreeModule(song);
    }
    pc::Exit(0);
}

// The latency run: the first sound after the key was sent.
volatile double keySent = 0, beepOut = 0;
void LatencyMixer(int32_t* mix, int frames, int channels) {
    MixerRender(mix, frames, channels);
    if (keySent == 0 || beepOut != 0) return;
    for (int i = 0; i < frames * channels; ++i) {
        if (mix[i] != 0) {
            beepOut = SteadySeconds();
            return;
        }
    }
}

void Latency() {
    setenv("KVRA_HOST", "sdl", 1);
    unsetenv("KVRA_AUDIO");
    pc::Boot(pc::Program::Game);
    const uint16_t beep = StartKit();
    // The kit's own output is open; the measuring mixer takes its place.
    pc::AudioClose();
    if (!pc::AudioOpen({kRate, 2, 16}, LatencyMixer)) {
        std::printf("latency: no audio device, not measured\n");
        pc::Exit(0);
    }
    pc::SetVideoMode(0x13);
    FILE* xdotool = popen("xdotool -", "w");
    if (!xdotool) {
        std::printf("latency: cannot run xdotool\n");
        pc::Exit(1);
    }
    std::fputs("search --name 'Kalvo Valley Reactor Alert' windowfocus\n", xdotool);
    std::fflush(xdotool);
    pc::Delay(500);
    while (pc::KeyPressed()) pc::ReadKey();
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
        pc::Delay(100 + 7 * i);  // the beep before has ended; any phase of the audio block
        beepOut = 0;
        keySent = SteadySeconds();
        std::fputs("key a\n", xdotool);
        std::fflush(xdotool);
        pc::ReadKey();
        Beep(beep);
        while (beepOut == 0) pc::Delay(1);
        ms.push_back((beepOut - keySent) * 1000);
    }
    pclose(xdotool);
    const double mean = [&] {
        double sum = 0;
        for (double v : ms) sum += v;
        return sum / ms.size();
    }();
    std::printf(
        "latency: key arrival to the beep's first sample leaving the callback: mean %.1f ms, "
        "worst %.1f ms (20 keys); then the device buffer of %.1f ms plays before it, so heard "
        "at worst %.1f ms after the key\n",
        mean, *std::max_element(ms.begin(), ms.end()), pc::AudioBufferMs(),
        *std::max_element(ms.begin(), ms.end()) + pc::AudioBufferMs());
    pc::Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    if (argc > 2 && std::strcmp(argv[2], "latency") == 0) {
        Latency();
    } else {
        Mixing(argc > 2 && std::strcmp(argv[2], "recorded") == 0);
    }
}
