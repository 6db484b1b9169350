// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The audio output stage on the headless host: what leaves it (the kit's mix plus the
// speaker, saturated once, in the stream's format) is pinned byte for byte by checksums of
// KVRA_AUDIO recordings, so that a faster output stage cannot change a single sample.
// The mix is synthetic (independent of the data files): a loud ramp that saturates, with
// silent stretches, so that both the speaker's silent path and its sounding path are met.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/machine/audio.h"
#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

// Frames mixed so far decide every value, so the recording does not depend on the block
// sizes the clock happens to render in.
uint64_t mixFrames = 0;

// The ramp's value on channel c of a frame: 2000 frames sound, 1500 are silent.
int32_t RampAt(uint64_t frame, int c) {
    if (frame % 3500 >= 2000) return 0;
    const int32_t v = int32_t(frame * 97 % 80000) - 40000;
    return c == 0 ? v : -v / 3;
}

void Ramp(int32_t* mix, int frames, int channels) {
    for (int f = 0; f < frames; ++f, ++mixFrames) {
        if (mixFrames % 3500 >= 2000) continue;  // the mix adds nothing
        for (int c = 0; c < channels; ++c) mix[f * channels + c] += RampAt(mixFrames, c);
    }
}

// The same mix written straight as the 16-bit stream (saturated, as the output would) for
// the stretches it takes: those that begin in an even thousand of frames.
bool RampStream(uint8_t* samples, int frames, int channels) {
    if (mixFrames / 1000 % 2 == 1) return false;
    for (int f = 0; f < frames; ++f, ++mixFrames) {
        for (int c = 0; c < channels; ++c) {
            const int16_t v = int16_t(std::clamp(RampAt(mixFrames, c), -32768, 32767));
            std::memcpy(samples + 2 * (f * channels + c), &v, 2);
        }
    }
    return true;
}

// The speaker's whole repertoire: on, a new tone while it sounds, off, a tone above half the
// rate (silence), and short switchings that land within a frame of each other.
void Tones() {
    pc::Sound(440);
    pc::Delay(50);
    pc::Sound(1000);
    pc::Delay(33);
    pc::NoSound();
    pc::Delay(20);
    pc::Sound(30000);
    pc::Delay(10);
    pc::Sound(3000);
    pc::Delay(7);
    pc::NoSound();
    pc::Sound(200);
    pc::Delay(1);
    pc::Sound(7000);
    pc::Delay(40);
    pc::NoSound();
    pc::Delay(30);
}

// The kit's ramp in 16-bit stereo at 44100 Hz, with the speaker's repertoire on top.
void KitWithTheSpeaker(pc::AudioStreamMixer stream) {
    pc::AudioOpen({44100, 2, 16}, Ramp, stream);
    pc::Delay(30);
    Tones();
    pc::Delay(25);
    pc::AudioClose();
    pc::Delay(10);
}

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Runs `play` on a fresh headless machine in a child process that records KVRA_AUDIO and
// exits through the machine (which writes the file); returns the recording.
template <typename Play>
std::string Record(Play play) {
    Folder folder;
    const pid_t child = fork();
    if (child == 0) {
        for (const char* name :
             {"KVRA_KEYS", "KVRA_TRACE", "KVRA_STATS", "KVRA_LIMIT_MS", "KVRA_CLOCK"}) {
            unsetenv(name);
        }
        setenv("KVRA_HOST", "headless", 1);
        setenv("KVRA_AUDIO", (folder.Path() + "/out.wav").c_str(), 1);
        pc::Boot(pc::Program::Game);
        play();
        pc::Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return ReadFile(folder.Path() + "/out.wav");
}

}  // namespace

TEST(AudioOutput, RecordingsMatchTheirChecksums) {
    struct Case {
        const char* what;
        void (*play)();
        std::size_t bytes;
        uint64_t checksum;
    } cases[] = {
        {"the speaker alone (44100 Hz mono 16-bit)", [] { Tones(); }, 16894, 0xd53cfe646ab20aa7ull},
        {"the kit in 16-bit stereo at 44100 Hz with the speaker on top",
         [] { KitWithTheSpeaker(nullptr); }, 45208, 0x204235d27380d07aull},
        // The mixer's own stream for some stretches changes not a byte: the speaker's time
        // runs on through them, and the 32-bit mix takes over wherever the speaker sounds.
        {"the same with the mix written straight as the stream where it can be",
         [] { KitWithTheSpeaker(RampStream); }, 45208, 0x204235d27380d07aull},
        {"the kit in 8-bit mono at 22050 Hz with the speaker on top",
         [] {
             pc::AudioOpen({22050, 1, 8}, Ramp);
             Tones();
             pc::Delay(15);
         },
         4588, 0x91d1407da7bbb84bull},
        {"the speaker first, then the kit joins its 44100 Hz mono stream",
         [] {
             pc::Sound(660);
             pc::Delay(12);
             pc::AudioOpen({22050, 2, 8}, Ramp);
             Tones();
             pc::AudioClose();
             pc::Sound(880);
             pc::Delay(9);
         },
         18746, 0x2d0d00605feb9a23ull},
    };
    for (const Case& c : cases) {
        mixFrames = 0;
        const std::string wav = Record(c.play);
        EXPECT_EQ(wav.size(), c.bytes) << c.what;
        EXPECT_EQ(Fnv1a(wav), c.checksum) << c.what;
    }
}
