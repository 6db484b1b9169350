// Figures of the audio path: the CPU time of 60 s of SONG.2 with the button beep every 0.3 s
// mixed by the kit at 44100 Hz stereo 16-bit, against the module library rendering the song
// alone; and, with a host audio device (SDL), the output buffer's latency as opened and the
// time from the beep's start to its first sample leaving the output.
// Usage: bench_audio_mix GAME_FOLDER
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/pc.h"
#include "sound/kit.h"
#include "sound/mixer.h"
#include "sound/modules.h"

namespace {

double CpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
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

// The latency run: the first non-silent block after the beep was asked for.
volatile double beepAsked = 0, beepHeard = 0;
int latencyRate = 44100;
void LatencyMixer(int32_t* mix, int frames, int channels) {
    MixerRender(mix, frames, channels);
    if (beepAsked == 0 || beepHeard != 0) return;
    for (int f = 0; f < frames; ++f) {
        if (mix[f * channels] != 0) {
            beepHeard = SteadySeconds() + double(f) / latencyRate;
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const bool withDevice =
        std::getenv("KVRA_HOST") && std::string(std::getenv("KVRA_HOST")) == "sdl";
    if (!withDevice) setenv("KVRA_HOST", "headless", 1);
    unsetenv("KVRA_AUDIO");
    pc::Boot(pc::Program::Game);
    KitReset();
    KitConfig = {3, 5, -1, -1, -1, 44100, 10};
    int error = KitInit();
    if (error != 0) Fail("KitInit", error);
    if ((error = KitOpenChannels(9)) != 0) Fail("KitOpenChannels", error);
    const SoundDevice* device = KitSoundDevice;
    device->DeviceSetMasterVolume(50);
    device->DeviceSetAmplification(108);
    const std::vector<uint8_t> beep = ReadSample();
    uint16_t handle = 0;
    device->DeviceAddInstrument(beep.data(), 1, uint16_t(beep.size()), 0, 0, 64, 0, 1, &handle);
    KitModule* song = nullptr;
    if ((error = KitLoadModule("SONG.2", &song)) != 0) Fail("SONG.2", error);

    constexpr int kRate = 44100, kSeconds = 60, kBlock = 1024;
    // The best of five runs each, so that a busy machine does not decide the ratio.
    constexpr int kRuns = 5;
    double alone = 1e9, start = 0;
    for (int run = 0; run < kRuns; ++run) {
        start = CpuSeconds();
        if ((error = RenderModuleAlone("SONG.2", kRate, kSeconds)) != 0) Fail("alone", error);
        alone = std::min(alone, CpuSeconds() - start);
    }

    if (!withDevice) {
        std::vector<int32_t> mix(kBlock * 2);
        std::vector<int16_t> out(kBlock * 2);
        double kit = 1e9;
        for (int run = 0; run < kRuns; ++run) {
            KitPlayModule(song, 0);
            long nextBeep = 0;
            start = CpuSeconds();
            for (long frame = 0; frame < long(kRate) * kSeconds; frame += kBlock) {
                if (frame >= nextBeep) {
                    device->DeviceSetInstrument(0, handle);
                    device->DevicePlaySound(0, 9000);
                    nextBeep += kRate * 3 / 10;
                }
                std::fill(mix.begin(), mix.end(), 0);
                MixerRender(mix.data(), kBlock, 2);
                for (std::size_t i = 0; i < mix.size(); ++i) {
                    const int32_t v = mix[i];
                    out[i] = int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
                }
            }
            kit = std::min(kit, CpuSeconds() - start);
        }
        std::printf("module alone: %.3f s CPU for %d s\n", alone, kSeconds);
        std::printf("kit mix with beeps: %.3f s CPU for %d s\n", kit, kSeconds);
        std::printf("ratio: %.2fx (target at most 1.3x)\n", kit / alone);
    } else {
        // The kit's own output is open; put the measuring mixer in its place.
        pc::AudioClose();
        latencyRate = kRate;
        if (!pc::AudioOpen({kRate, 2, 16}, LatencyMixer)) {
            std::printf("no audio device: latency not measured\n");
            pc::Exit(0);
        }
        std::printf("output buffer: %.1f ms\n", pc::AudioBufferMs());
        double worst = 0, sum = 0;
        const int runs = 20;
        for (int i = 0; i < runs; ++i) {
            usleep(37000 + 3000 * i);  // at any point of a block
            beepHeard = 0;
            pc::AudioLock();
            device->DeviceSetInstrument(0, handle);
            device->DevicePlaySound(0, 9000);
            beepAsked = SteadySeconds();
            pc::AudioUnlock();
            while (beepHeard == 0) usleep(500);
            // The block leaves the output once the one before it has played.
            const double ms = (beepHeard - beepAsked) * 1000 + pc::AudioBufferMs();
            worst = std::max(worst, ms);
            sum += ms;
        }
        std::printf(
            "beep start to its first sample out: mean %.1f ms, worst %.1f ms "
            "(target at most 25 ms)\n",
            sum / runs, worst);
    }
    pc::Exit(0);
}
