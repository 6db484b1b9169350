// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The kit's ProTracker module player over libxmp: one player context per loaded module, the
// song that plays, and its share of the mix. The kit reads a module file itself and hands
// the bytes to the library, so files are found as the machine finds them (any case).
//
// Owns: every loaded KitModule and the player's state, in one record. libxmp is called under
// the output's lock wherever the mix may be running; loading happens outside it.
#include "sound/modules.h"

#include <xmp.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/machine/audio.h"
#include "platform/pc.h"
#include "sound/gain.h"
#include "sound/kiterrors.h"
#include "sound/readfile.h"

struct KitModule {
    std::string fileName;
    xmp_context context;
    int channels;  // the song's own channel count
    KitModule* next;
};

namespace {

constexpr int kBlockFrames = 512;

struct ModulePlayer {
    KitModule* loaded = nullptr;   // every module not yet freed
    KitModule* playing = nullptr;  // the song in the mix, if any
    int rate = 0;                  // the rate libxmp renders at
    // libxmp renders 4000 to 49170 Hz; other mixing rates are resampled from the nearest,
    // between the frame before the position (current) and the one after it (next).
    int16_t block[kBlockFrames * 2] = {};
    int blockFrames = 0, blockAt = 0;
    bool primed = false;
    int32_t current[2] = {}, next[2] = {};
    uint64_t fraction = 0;  // 32 bits
    uint64_t sourceStep = 1ull << 32;
};
ModulePlayer player;

// The four-byte tag at offset 1080 of a ProTracker module, and its channel count.
int TagChannels(const uint8_t* tag) {
    if (!std::memcmp(tag, "M.K.", 4) || !std::memcmp(tag, "M!K!", 4) ||
        !std::memcmp(tag, "FLT4", 4)) {
        return 4;
    }
    if (!std::memcmp(tag, "OCTA", 4)) return 8;
    if (tag[0] >= '1' && tag[0] <= '9' && !std::memcmp(tag + 1, "CHN", 3)) return tag[0] - '0';
    return 0;
}

// Player settings: xmp_start_player puts some of them back, so they follow every start.
void ApplyPlayerSettings(xmp_context context) {
    // The library's own gain: at twice it the louder songs saturate inside its mixer.
    xmp_set_player(context, XMP_PLAYER_AMP, 1);
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    xmp_set_player(context, XMP_PLAYER_MIX, 70);
    xmp_set_player(context, XMP_PLAYER_VOLUME, 100);
}

void Unlink(KitModule* module) {
    for (KitModule** at = &player.loaded; *at; at = &(*at)->next) {
        if (*at == module) {
            *at = module->next;
            return;
        }
    }
}

void StopPlaying() {
    if (!player.playing) return;
    KitModule* module = player.playing;
    {
        pc::AudioLockGuard lock;
        player.playing = nullptr;
    }
    // The mix no longer reads the song: its player ends outside the lock, which the audio
    // thread waits for.
    xmp_end_player(module->context);
    pc::Trace("module-stop " + module->fileName);
}

// Adds `count` samples scaled by `gain` (in 1/65536) into `mix`, each (sample * gain) >> 16.
void AddScaled(int32_t* __restrict mix, const int16_t* __restrict in, int count, int32_t gain) {
    int i = 0;
    if (GainFitsVector(gain)) {
#if defined(__SSE2__)
        const VectorGain vector = MakeVectorGain(gain, gain);
        for (; i + 8 <= count; i += 8) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            AddWidened(mix + i, Scaled(x, vector));
        }
#endif
        for (; i < count; ++i) mix[i] += (int32_t(in[i]) * gain) >> 16;
    } else {
        for (; i < count; ++i) mix[i] += int32_t((int64_t(in[i]) * gain) >> 16);
    }
}

// The same scaled samples as the output's 16-bit samples themselves, for a gain of 0 to
// 65536 (which keeps them inside 16 bits).
void StoreScaled(uint8_t* out, const int16_t* in, int count, int32_t gain) {
    int i = 0;
#if defined(__SSE2__)
    const VectorGain vector = MakeVectorGain(gain, gain);
    for (; i + 8 <= count; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), Scaled(x, vector));
    }
#endif
    for (; i < count; ++i) {
        const int16_t v = int16_t((int32_t(in[i]) * gain) >> 16);
        std::memcpy(out + 2 * i, &v, 2);
    }
}

// The next block of libxmp's output once the one before is used up; false when the song
// has ended.
bool FillBlock() {
    if (player.blockAt < player.blockFrames) return true;
    if (xmp_play_buffer(player.playing->context, player.block, int(sizeof player.block), 0) != 0) {
        return false;
    }
    player.blockFrames = kBlockFrames;
    player.blockAt = 0;
    return true;
}

// The song's next frames at the mixing rate itself, libxmp's own: `take` is given each run
// of them in its blocks (the run's first frame among `frames`, its stereo samples, its
// length). Returns the frames taken, fewer when the song ends first.
template <typename Take>
int TakeFrames(int frames, Take take) {
    int f = 0;
    while (f < frames && FillBlock()) {
        const int n = std::min(frames - f, player.blockFrames - player.blockAt);
        take(f, &player.block[2 * player.blockAt], n);
        player.blockAt += n;
        f += n;
    }
    return f;
}

// The next frame of libxmp's output into `frame`; false when the song has ended.
bool NextFrame(int32_t* frame) {
    if (!FillBlock()) return false;
    frame[0] = player.block[2 * player.blockAt];
    frame[1] = player.block[2 * player.blockAt + 1];
    ++player.blockAt;
    return true;
}

}  // namespace

int ModuleLoad(const char* fileName, KitModule** module) {
    if (!fileName || !module) return kKitInvalidArguments;
    std::vector<uint8_t> bytes;
    if (const int code = KitReadFile(fileName, bytes); code != kKitOk) return code;
    const std::size_t size = bytes.size();

    // The player takes ProTracker modules only; the library would take far more.
    if (size < 1084) return kKitInvalidModule;
    const int channels = TagChannels(&bytes[1080]);
    if (channels == 0) return kKitInvalidModule;
    // An eight-channel "OCTA" file has the same layout as "8CHN", the tag libxmp knows.
    if (!std::memcmp(&bytes[1080], "OCTA", 4)) std::memcpy(&bytes[1080], "8CHN", 4);

    xmp_context context = xmp_create_context();
    if (!context) return kKitOutOfMemory;
    if (xmp_load_module_from_memory(context, bytes.data(), long(bytes.size())) != 0) {
        xmp_free_context(context);
        return kKitInvalidModule;
    }
    KitModule* made = new (std::nothrow) KitModule{fileName, context, channels, player.loaded};
    if (!made) {
        xmp_release_module(context);
        xmp_free_context(context);
        return kKitOutOfMemory;
    }
    player.loaded = made;
    *module = made;
    return kKitOk;
}

bool ModuleIsLoaded(const KitModule* module) {
    for (const KitModule* at = player.loaded; at; at = at->next) {
        if (at == module) return true;
    }
    return false;
}

int ModulePlay(KitModule* module, uint16_t extraChannels, int channelsOpen, int mixRate) {
    // The song takes the highest open channels; with too few open it cannot be played.
    if (channelsOpen < module->channels + extraChannels) return kKitChannelsNotOpen;
    // One song at a time: a song still playing makes way.
    StopPlaying();

    player.rate = std::clamp(mixRate, XMP_MIN_SRATE, 48000);
    // No song is in the mix now: the player starts outside the lock, and only the switch to
    // it is made under it.
    if (xmp_start_player(module->context, player.rate, 0) != 0) return kKitHardwareFailure;
    ApplyPlayerSettings(module->context);
    {
        pc::AudioLockGuard lock;
        player.blockFrames = player.blockAt = 0;
        player.primed = false;
        player.fraction = 0;
        player.sourceStep = (uint64_t(player.rate) << 32) / uint64_t(mixRate);
        player.playing = module;
    }
    pc::Trace("module-start " + module->fileName);
    return kKitOk;
}

void ModuleStop(KitModule* module) {
    if (player.playing == module) StopPlaying();
}

void ModuleFree(KitModule* module) {
    ModuleStop(module);
    Unlink(module);
    // Not in the mix (stopped above), so released without the lock.
    xmp_release_module(module->context);
    xmp_free_context(module->context);
    pc::Trace("module-free " + module->fileName);
    delete module;
}

void ModulesReset() {
    StopPlaying();
    while (player.loaded) ModuleFree(player.loaded);
    pc::AudioLockGuard lock;
    player = ModulePlayer{};
}

void ModulesRender(int32_t* mix, int frames, int channels, int32_t gain) {
    // After a stop the song's part of the output is silence: nothing is added.
    if (!player.playing) return;
    if (player.sourceStep == (1ull << 32)) {
        // The mixing rate is libxmp's own: its frames go straight in.
        TakeFrames(frames, [&](int f, const int16_t* in, int n) {
            int32_t* to = &mix[std::size_t(f) * channels];
            if (channels == 2) {
                AddScaled(to, in, 2 * n, gain);
            } else {
                for (int i = 0; i < n; ++i) {
                    to[i] += int32_t((int64_t(in[2 * i] + in[2 * i + 1]) * gain) >> 17);
                }
            }
        });
        return;
    }
    int32_t* current = player.current;
    int32_t* next = player.next;
    if (!player.primed) {
        if (!NextFrame(current) || !NextFrame(next)) return;
        player.primed = true;
    }
    for (int f = 0; f < frames; ++f) {
        while (player.fraction >= (1ull << 32)) {
            current[0] = next[0];
            current[1] = next[1];
            if (!NextFrame(next)) return;
            player.fraction -= 1ull << 32;
        }
        const int32_t part = int32_t(player.fraction >> 17);  // 15 bits, so the product fits
        const int32_t left = current[0] + (((next[0] - current[0]) * part) >> 15);
        const int32_t right = current[1] + (((next[1] - current[1]) * part) >> 15);
        if (channels == 2) {
            mix[2 * f] += int32_t((int64_t(left) * gain) >> 16);
            mix[2 * f + 1] += int32_t((int64_t(right) * gain) >> 16);
        } else {
            mix[f] += int32_t((int64_t(left + right) * gain) >> 17);
        }
        player.fraction += player.sourceStep;
    }
}

bool ModulesRenderStream(uint8_t* samples, int frames, int channels, int32_t gain) {
    if (channels != 2 || !GainFitsVector(gain)) return false;
    if (player.playing && player.sourceStep != (1ull << 32)) return false;
    const int done = !player.playing ? 0 : TakeFrames(frames, [&](int f, const int16_t* in, int n) {
        StoreScaled(samples + 4 * f, in, 2 * n, gain);
    });
    // Silence where no song plays, or after it has ended.
    std::memset(samples + 4 * done, 0, 4 * std::size_t(frames - done));
    return true;
}

int ModuleAloneStart(const char* fileName, int rate, KitModule** module) {
    if (const int error = ModuleLoad(fileName, module); error != kKitOk) return error;
    if (xmp_start_player((*module)->context, rate, 0) != 0) {
        ModuleFree(*module);
        return kKitHardwareFailure;
    }
    ApplyPlayerSettings((*module)->context);
    return kKitOk;
}

void ModuleAloneRender(KitModule* module, int rate, int seconds) {
    static int16_t buffer[1024 * 2];
    for (long frames = 0; frames < long(rate) * seconds; frames += 1024) {
        xmp_play_buffer(module->context, buffer, int(sizeof buffer), 0);
    }
}

void ModuleAloneEnd(KitModule* module) {
    xmp_end_player(module->context);
    ModuleFree(module);
}
