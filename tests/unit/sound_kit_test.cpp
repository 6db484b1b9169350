// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The sound kit on a headless machine: SOUNDS.CFG bytes and failures, the card drivers'
// settings and detection from the machine profile, the start, the mixer's samples and the
// module player.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/soundservices.h"
#include "sound/kit.h"
#include "sound/mixer.h"
#include "tests/support/kvratest.h"

using namespace kvratest;

namespace {

std::string Bytes(const std::string& data) {
    std::string hex;
    char b[4];
    for (unsigned char c : data) {
        std::snprintf(b, sizeof b, "%02X ", c);
        hex += b;
    }
    if (!hex.empty()) hex.pop_back();
    return hex;
}

class Kit : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("KVRA_CARDS");
        unsetenv("BLASTER");
        unsetenv("ULTRASND");
        unsetenv("KVRA_EMS");
        BootHeadless("wait 100000000\n");
        KitReset();
    }
    void TearDown() override {
        KitClose();
        unsetenv("KVRA_CARDS");
        unsetenv("BLASTER");
        unsetenv("ULTRASND");
    }
    Folder folder;
};

// A small ProTracker module: one pattern of one note on channel 1, one 64-byte sample.
std::string Module(const char* tag, int channels = 4) {
    std::string m(20, '\0');  // title
    for (int s = 0; s < 31; ++s) {
        std::string header(30, '\0');
        if (s == 0) {
            header[22] = 0;
            header[23] = 32;  // 32 words
            header[25] = 64;  // volume
            header[29] = 1;   // repeat length 1: one shot
        } else {
            header[29] = 1;
        }
        m += header;
    }
    m += char(1);    // song length
    m += char(127);  // restart
    m += std::string(128, '\0');
    m += tag;
    std::string pattern(64 * channels * 4, '\0');
    // Row 0, channel 0: sample 1, period 428 (C-2).
    pattern[0] = char(0x01);
    pattern[1] = char(0xAC);
    pattern[2] = char(0x10);
    m += pattern;
    std::string sample(64, '\0');
    for (int i = 2; i < 64; ++i) sample[i] = char(i % 16 < 8 ? 100 : -100);
    return m + sample;
}

// A four-channel module that sounds throughout, near full scale and with both signs: one
// pattern whose first row starts a looping ramp on every channel at four pitches.
std::string LoudModule() {
    std::string m(20, '\0');
    for (int s = 0; s < 31; ++s) {
        std::string header(30, '\0');
        if (s == 0) {
            header[23] = 64;  // 64 words
            header[25] = 64;  // volume
            header[29] = 64;  // the whole sample loops
        } else {
            header[29] = 1;
        }
        m += header;
    }
    m += char(1);
    m += char(127);
    m += std::string(128, '\0');
    m += "M.K.";
    std::string pattern(64 * 4 * 4, '\0');
    const int periods[4] = {428, 381, 339, 285};
    for (int c = 0; c < 4; ++c) {
        pattern[std::size_t(4 * c)] = char(periods[c] >> 8);
        pattern[std::size_t(4 * c + 1)] = char(periods[c] & 0xFF);
        pattern[std::size_t(4 * c + 2)] = char(0x10);  // sample 1
    }
    m += pattern;
    std::string sample(128, '\0');
    for (int i = 0; i < 128; ++i) sample[std::size_t(i)] = char(i * 2 - 128);
    return m + sample;
}

}  // namespace

// ---- SOUNDS.CFG -----------------------------------------------------------------------------

TEST_F(Kit, SaveWritesTheSevenFieldsLittleEndianAndLoadReadsThemBack) {
    struct Case {
        SoundConfig config;
        const char* bytes;
    } cases[] = {
        {{4, 1, -1, -1, -1, 44100, 0}, "04 00 01 00 FF FF FF FF FF FF 44 AC 00 00"},
        {{3, 5, 0x220, 5, 1, 22050, 10}, "03 00 05 00 20 02 05 00 01 00 22 56 0A 00"},
        {{0, 1, 0x240, -1, -1, 44100, 9}, "00 00 01 00 40 02 FF FF FF FF 44 AC 09 00"},
    };
    for (const Case& c : cases) {
        KitConfig = c.config;
        ASSERT_EQ(KitSaveConfig("SOUNDS.CFG"), 0);
        EXPECT_EQ(Bytes(ReadFile("SOUNDS.CFG")), c.bytes);
        // and back
        KitSetDefaults();
        ASSERT_EQ(KitLoadConfig("sounds.cfg"), 0);
        EXPECT_EQ(KitConfig.deviceNumber, c.config.deviceNumber);
        EXPECT_EQ(KitConfig.port, c.config.port);
        EXPECT_EQ(KitConfig.mixRate, c.config.mixRate);
        EXPECT_EQ(KitConfig.outputMode, c.config.outputMode);
    }
}

TEST_F(Kit, DefaultsAreDetectEverythingAt44100) {
    KitConfig = {1, 2, 3, 4, 5, 6, 7};
    KitSetDefaults();
    KitSaveConfig("SOUNDS.CFG");
    EXPECT_EQ(Bytes(ReadFile("SOUNDS.CFG")), "FF FF FF FF FF FF FF FF FF FF 44 AC 00 00");
}

TEST_F(Kit, LoadFailuresHaveTheirCodes) {
    EXPECT_EQ(KitLoadConfig("SOUNDS.CFG"), 23);
    WriteFile("SOUNDS.CFG",
              std::string("\x03\x00\x05\x00\x20\x02\x05\x00\x01\x00\x22\x56\x0A", 13));
    EXPECT_EQ(KitLoadConfig("SOUNDS.CFG"), 29);
    WriteFile("SOUNDS.CFG", "");
    EXPECT_EQ(KitLoadConfig("SOUNDS.CFG"), 29);
    // Bytes after the fourteenth are not read.
    WriteFile("SOUNDS.CFG",
              std::string("\x02\x00\xFF\xFF\x30\x05\x09\x00\x03\x00\x40\x1F\x05\x00xyz", 17));
    ASSERT_EQ(KitLoadConfig("SOUNDS.CFG"), 0);
    EXPECT_EQ(KitConfig.deviceNumber, 2);
    EXPECT_EQ(KitConfig.port, 0x530);
    EXPECT_EQ(KitConfig.mixRate, 8000);
}

TEST_F(Kit, SaveThatCannotCreateTheFileIsCode31AndChangesNothing) {
    // A folder where the file should be: neither opened nor replaced.
    std::filesystem::create_directory("SOUNDS.CFG");
    EXPECT_EQ(KitSaveConfig("SOUNDS.CFG"), 31);
    EXPECT_TRUE(std::filesystem::is_directory("SOUNDS.CFG"));
    std::filesystem::remove("SOUNDS.CFG");
    EXPECT_EQ(KitSaveConfig("NO-SUCH-FOLDER/SOUNDS.CFG"), 31);
}

TEST_F(Kit, ErrorMessagesByCode) {
    EXPECT_STREQ(KitErrorMessage(0), "OK");
    EXPECT_STREQ(KitErrorMessage(15), "Invalid module file");
    EXPECT_STREQ(KitErrorMessage(16), "Invalid instrument in module");
    EXPECT_STREQ(KitErrorMessage(21), "Sound Device hardware failure");
    EXPECT_STREQ(KitErrorMessage(29), "Unexpected end of file");
    EXPECT_STREQ(KitErrorMessage(37), "Out of system resources");
    EXPECT_STREQ(KitErrorMessage(38), "Undefined error");
    EXPECT_STREQ(KitErrorMessage(-5), "Undefined error");
}

// ---- The drivers ---------------------------------------------------------------------------

TEST_F(Kit, DeviceSettingsAtProgramStart) {
    struct Row {
        int cards;
        uint16_t steps;
        int16_t port, irq, dma, cardType;
        int ports;
        uint16_t firstPort, modes;
    } rows[kDeviceCount] = {
        {1, 0x11, 0x220, 0, 0, 1, 6, 0x210, 0x0B}, {3, 0x3F, 0x388, 15, 5, 0, 4, 0x388, 0x0F},
        {1, 0x3F, 0x530, 9, 3, 1, 4, 0x530, 0x0F}, {5, 0x3F, 0x220, 5, 1, 0, 6, 0x210, 0x0F},
        {1, 0x00, 0, 0, 0, 1, 0, 0, 0x00},
    };
    int names = 0;
    for (int d = 0; d < kDeviceCount; ++d) {
        SCOPED_TRACE(d);
        const SoundDevice& device = *KitDevices[d];
        EXPECT_EQ(device.cardCount, rows[d].cards);
        EXPECT_EQ(device.steps, rows[d].steps);
        EXPECT_EQ(*device.port, rows[d].port);
        EXPECT_EQ(*device.irq, rows[d].irq);
        EXPECT_EQ(*device.dma, rows[d].dma);
        EXPECT_EQ(*device.cardType, rows[d].cardType);
        EXPECT_EQ(device.portCount, rows[d].ports);
        if (rows[d].ports) {
            EXPECT_EQ(device.portList[0], rows[d].firstPort);
        }
        EXPECT_EQ(device.outputModes, rows[d].modes);
        names += device.cardCount;
    }
    EXPECT_EQ(names, 11);
    EXPECT_STREQ(KitDevices[3]->cardNames[4], "Sound Blaster 16 (DSP v4.00+)");
    EXPECT_EQ(KitDevices[2]->portList[3], 0xF40);
}

TEST_F(Kit, DetectionFollowsTheMachineProfile) {
    struct Case {
        const char* cards;
        const char* blaster;
        const char* ultrasnd;
        int device;
        int16_t port, irq, dma, cardType;
    } cases[] = {
        {nullptr, nullptr, nullptr, 3, 0x220, 5, 1, 5},
        {nullptr, "A240 I7 D3 H5 T4", nullptr, 3, 0x240, 7, 3, 4},
        {nullptr, "A220 I5 D1 T1", nullptr, 3, 0x220, 5, 1, 1},
        {nullptr, nullptr, "260,5,5,11,7", 0, 0x260, 11, 5, 1},
        {"sb16,gus", nullptr, nullptr, 0, 0x220, 11, 1, 1},
        {"pasplus", nullptr, nullptr, 1, 0x388, 15, 5, 2},
        {"wss", nullptr, nullptr, 2, 0x530, 9, 3, 1},
        {"sb2", "A230 I10 D0", nullptr, 3, 0x230, 10, 0, 3},
        {"none", nullptr, nullptr, 4, 0, 0, 0, 1},
        {"soundmaster", nullptr, nullptr, 4, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cards ? c.cards : "-") + " / " + (c.blaster ? c.blaster : "-") +
                     " / " + (c.ultrasnd ? c.ultrasnd : "-"));
        c.cards ? setenv("KVRA_CARDS", c.cards, 1) : unsetenv("KVRA_CARDS");
        c.blaster ? setenv("BLASTER", c.blaster, 1) : unsetenv("BLASTER");
        c.ultrasnd ? setenv("ULTRASND", c.ultrasnd, 1) : unsetenv("ULTRASND");
        KitReset();
        int found = -2;
        ASSERT_EQ(KitDetect(&found), 0);
        EXPECT_EQ(found, c.device);
        const SoundDevice& device = *KitDevices[found];
        EXPECT_EQ(*device.port, c.port);
        EXPECT_EQ(*device.irq, c.irq);
        EXPECT_EQ(*device.dma, c.dma);
        EXPECT_EQ(*device.cardType, c.cardType);
    }
}

TEST_F(Kit, InitTakesTheConfiguredDeviceAndItsValues) {
    KitConfig = {3, 4, 0x240, 7, -1, 22050, 5};
    ASSERT_EQ(KitInit(), 0);
    EXPECT_EQ(KitSoundDevice, KitDevices[3]);
    EXPECT_EQ(*KitDevices[3]->port, 0x240);
    EXPECT_EQ(*KitDevices[3]->irq, 7);
    EXPECT_EQ(*KitDevices[3]->dma, 1);  // -1: the device's own
    EXPECT_EQ(*KitDevices[3]->cardType, 4);
    EXPECT_EQ(KitEmsPresent, 1);
    EXPECT_EQ(MixerRate(), 22050);
    EXPECT_EQ(KitClose(), 0);
    EXPECT_EQ(KitClose(), 0);  // nothing left to undo
}

TEST_F(Kit, InitFailures) {
    // A card the machine does not have fails as hardware would.
    setenv("KVRA_CARDS", "sb16", 1);
    KitConfig = {0, -1, -1, -1, -1, 44100, 0};
    EXPECT_EQ(KitInit(), 21);
    KitConfig = {7, -1, -1, -1, -1, 44100, 0};
    EXPECT_EQ(KitInit(), 22);
    KitConfig = {3, -1, -1, -1, -1, 0, 0};
    EXPECT_EQ(KitInit(), 22);
    // Without channels nothing can play.
    KitConfig = {4, 1, -1, -1, -1, 44100, 0};
    EXPECT_EQ(KitOpenChannels(9), 20);
    ASSERT_EQ(KitInit(), 0);
    EXPECT_EQ(KitSoundDevice->DevicePlaySound(0, 9000), 20);
}

TEST_F(Kit, NoEmsManagerIsReported) {
    setenv("KVRA_EMS", "0", 1);
    KitConfig = {3, -1, -1, -1, -1, 44100, 0};
    ASSERT_EQ(KitInit(), 0);
    EXPECT_EQ(KitEmsPresent, 0);
    unsetenv("KVRA_EMS");
}

// ---- Samples --------------------------------------------------------------------------------

// Starts the kit on the No Sound device and renders its mix by hand.
class Mix : public Kit {
  protected:
    void SetUp() override {
        Kit::SetUp();
        KitConfig = {4, 1, -1, -1, -1, 44100, 0};
        ASSERT_EQ(KitInit(), 0);
        ASSERT_EQ(KitOpenChannels(9), 0);
        device = KitSoundDevice;
    }
    std::vector<int32_t> Render(int frames, int channels = 2) {
        std::vector<int32_t> mix(std::size_t(frames) * channels, 0);
        MixerRender(mix.data(), frames, channels);
        return mix;
    }
    uint16_t Add(const std::vector<uint8_t>& data, uint8_t volume = 64) {
        uint16_t handle = 0;
        EXPECT_EQ(device->DeviceAddInstrument(data.data(), 1, uint16_t(data.size()), 0, 0, volume,
                                              0, 1, &handle),
                  0);
        return handle;
    }
    const SoundDevice* device = nullptr;
};

TEST_F(Mix, ASampleIsSignedScaledAndLastsItsLengthAtItsRate) {
    // 128 is silence, 255 the top: a constant 255 gives 127 * 256 at full gain.
    const uint16_t handle = Add(std::vector<uint8_t>(900, 255));
    ASSERT_EQ(device->DeviceSetInstrument(0, handle), 0);
    ASSERT_EQ(device->DevicePlaySound(0, 9000), 0);
    const auto mix = Render(5000);
    // Past the first few frames, whose filter still reaches back before the start.
    EXPECT_EQ(mix[2 * 2000], 127 * 256);
    EXPECT_EQ(mix[2 * 2000 + 1], 127 * 256);
    // 900 samples at 9000 Hz are 4410 frames at 44100 Hz.
    int last = 0;
    for (int f = 0; f < 5000; ++f) {
        if (mix[2 * f] != 0) last = f;
    }
    EXPECT_NEAR(last, 4410, 1);
    EXPECT_EQ(Events(folder.Trace(), "sample"), std::vector<std::string>{"sample 0 9000"});
}

TEST_F(Mix, VolumePanningAndTheMasterControls) {
    const uint16_t handle = Add(std::vector<uint8_t>(100, 0), 32);  // -128, half volume
    device->DeviceSetInstrument(1, handle);
    device->DeviceSetPanning(1, -64);  // left only
    device->DevicePlaySound(1, 44100);
    auto mix = Render(40);  // the last frames lie where the filter sees only the sample
    EXPECT_EQ(mix[2 * 39], -128 * 256 / 2);
    EXPECT_EQ(mix[2 * 39 + 1], 0);
    // Master volume 32 of 64 and amplification 200 % cancel out.
    device->DeviceSetMasterVolume(32);
    device->DeviceSetAmplification(200);
    mix = Render(4);
    EXPECT_EQ(mix[0], -128 * 256 / 2);
    device->DeviceSetMasterVolume(16);
    device->DeviceSetAmplification(100);
    mix = Render(4, 1);  // mono takes the mean of the two sides
    EXPECT_EQ(mix[0], -128 * 256 / 2 / 4 / 2);
}

// The level of frequency `hz` in a mono mix at 44100 Hz (Goertzel).
double Level(const std::vector<int32_t>& mix, int from, int count, double hz) {
    const double w = 2 * M_PI * hz / 44100.0;
    double s1 = 0, s2 = 0;
    for (int i = from; i < from + count; ++i) {
        const double s0 = mix[std::size_t(i)] + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / count;
}

TEST_F(Mix, RatesBetweenSamplesAreInterpolatedWithoutImages) {
    // A 1320 Hz tone sampled at 9000 Hz, as the button beep is. Played at 44100 Hz it must
    // keep its tone and leave no images of it (9000 - 1320, 9000 + 1320, ...) behind.
    std::vector<uint8_t> tone(9000);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] =
            uint8_t(128 + std::lround(100 * std::sin(2 * M_PI * 1320.0 * double(i) / 9000.0)));
    }
    const uint16_t handle = Add(tone);
    device->DeviceSetInstrument(0, handle);
    device->DevicePlaySound(0, 9000);
    const auto mix = Render(44100, 1);
    const double tone1320 = Level(mix, 4410, 22050, 1320);
    EXPECT_GT(tone1320, 100 * 256 * 0.4);
    for (double image : {7680.0, 10320.0, 16680.0, 19320.0}) {
        EXPECT_LT(Level(mix, 4410, 22050, image), tone1320 / 1000) << image << " Hz";
    }
    // Within a frame or two of the last sample the sample ends.
    const auto tail = Render(8, 1);
    EXPECT_EQ(std::vector<int32_t>(tail.begin() + 4, tail.end()), std::vector<int32_t>(4, 0));
}

// The samples' mix pinned value for value by a checksum made before the mixing loop was
// made fast: one-shots and loops, rates below, at and above the output's, the filter's reach
// over the start, the end and the loop's seam, panning, both layouts, and blocks of sizes
// that cut through all of these.
TEST_F(Mix, SamplesMixValueForValueAsPinned) {
    std::vector<uint8_t> tone(700), ramp(333);
    // A rough wave of integers only, the same with every maths library.
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = uint8_t(128 + int(i * 37 % 181) - 90 + int(i * i * 13 % 61) - 30);
    }
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i * 7);
    uint16_t oneShot = Add(tone, 50), looped = 0, shortLoop = 0;
    ASSERT_EQ(device->DeviceAddInstrument(ramp.data(), 1, uint16_t(ramp.size()), 40, 301, 64, 1, 1,
                                          &looped),
              0);
    ASSERT_EQ(device->DeviceAddInstrument(tone.data(), 1, 30, 3, 9, 40, 1, 1, &shortLoop), 0);
    struct Voice {
        uint16_t channel, handle;
        uint32_t rate;
        int16_t panning;
    } voices[] = {{0, oneShot, 9000, 0},      {1, looped, 22050, -20}, {2, shortLoop, 44100, 64},
                  {3, oneShot, 61000, 10},    {4, looped, 7919, 0},    {5, oneShot, 44100, -64},
                  {6, shortLoop, 123457, -5}, {7, oneShot, 3001, 33}};
    uint64_t hash = 0xcbf29ce484222325ull;
    for (int channels : {2, 1}) {
        for (const Voice& v : voices) {
            ASSERT_EQ(device->DeviceSetInstrument(v.channel, v.handle), 0);
            ASSERT_EQ(device->DeviceSetPanning(v.channel, v.panning), 0);
            ASSERT_EQ(device->DevicePlaySound(v.channel, v.rate), 0);
        }
        for (int block : {1, 7, 512, 333, 64, 1000, 2048, 5}) {
            for (int32_t value : Render(block, channels)) {
                for (int b = 0; b < 4; ++b) {
                    hash = (hash ^ ((uint32_t(value) >> (8 * b)) & 0xFF)) * 0x100000001b3ull;
                }
            }
        }
    }
    EXPECT_EQ(hash, 0xfb15b005f326d3e5ull);
}

TEST_F(Mix, ANewSampleCutsOffTheOneStillSounding) {
    const uint16_t loud = Add(std::vector<uint8_t>(1000, 255));
    const uint16_t quiet = Add(std::vector<uint8_t>(1000, 129));
    device->DeviceSetInstrument(0, loud);
    device->DevicePlaySound(0, 44100);
    Render(10);
    device->DeviceSetInstrument(0, quiet);
    device->DevicePlaySound(0, 44100);
    EXPECT_EQ(Render(20)[2 * 19], 256);
}

TEST_F(Mix, BadHandlesAndChannelsAreRefused) {
    const uint16_t handle = Add({1, 2, 3});
    EXPECT_EQ(device->DeviceSetInstrument(9, handle), 18);
    EXPECT_EQ(device->DeviceSetInstrument(0, 200), 19);
    EXPECT_EQ(device->DevicePlaySound(0, 9000), 19);  // nothing set on the channel
    ASSERT_EQ(device->DeviceRemoveInstrument(handle), 0);
    EXPECT_EQ(device->DeviceRemoveInstrument(handle), 19);
    EXPECT_EQ(device->DeviceSetInstrument(0, handle), 19);
}

TEST_F(Mix, SaturatesOnceAfterSummingIn32Bits) {
    // Nine loud channels exceed 16 bits in the sum; the mix keeps the whole sum.
    const uint16_t handle = Add(std::vector<uint8_t>(100, 255));
    for (uint16_t c = 0; c < 9; ++c) {
        device->DeviceSetInstrument(c, handle);
        device->DevicePlaySound(c, 44100);
    }
    EXPECT_EQ(Render(20)[2 * 19], 9 * 127 * 256);
}

// The services' LoadSample ends the program through KitError past 65519 bytes; the
// message goes to standard output, which the dying child sends to standard error here.
TEST_F(Mix, SampleFilesUpTo65519BytesLoad) {
    WriteFile("SOUNDS.CFG",
              std::string("\x04\x00\x01\x00\xFF\xFF\xFF\xFF\xFF\xFF\x22\x56\x00\x00", 14));
    StartSound(true);
    EXPECT_EQ(SoundMode, kSoundCard);
    WriteFile("BIG.SND", std::string(65519, '\x80'));
    EXPECT_NE(LoadSample("BIG.SND"), 0);
    WriteFile("BIG.SND", std::string(65520, '\x80'));
    EXPECT_EXIT((dup2(2, 1), LoadSample("BIG.SND")), ::testing::ExitedWithCode(0),
                "KALVO Error: Invalid instrument in module");
    StartSound(false);
}

// ---- Modules --------------------------------------------------------------------------------

TEST_F(Mix, ModulesOfEveryAcceptedTagLoadAndOthersAreInvalid) {
    struct Case {
        const char* tag;
        int channels;
        int code;
    } cases[] = {
        {"M.K.", 4, 0}, {"M!K!", 4, 0}, {"FLT4", 4, 0},  {"OCTA", 8, 0},
        {"6CHN", 6, 0}, {"8CHN", 8, 0}, {"XXXX", 4, 15}, {"FLT8", 8, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        WriteFile("SONG.X", Module(c.tag, c.channels));
        KitModule* module = nullptr;
        EXPECT_EQ(KitLoadModule("song.x", &module), c.code);
        if (module) {
            // Nine channels are open: every accepted song fits.
            EXPECT_EQ(KitPlayModule(module, 0), 0);
            EXPECT_EQ(KitFreeModule(module), 0);
        }
    }
}

TEST_F(Mix, ModuleFailures) {
    KitModule* module = nullptr;
    EXPECT_EQ(KitLoadModule("SONG.X", &module), 13);
    WriteFile("SONG.X", Module("M.K.").substr(0, 1000));
    EXPECT_EQ(KitLoadModule("SONG.X", &module), 15);
    // A damaged body behind a good tag: the library refuses it.
    std::string damaged = Module("M.K.");
    damaged.resize(1084 + 100);
    WriteFile("SONG.X", damaged);
    EXPECT_EQ(KitLoadModule("SONG.X", &module), 15);
    // A song with more channels than are open.
    WriteFile("SONG.X", Module("M.K."));
    ASSERT_EQ(KitLoadModule("SONG.X", &module), 0);
    EXPECT_EQ(KitPlayModule(module, 6), 20);
}

TEST_F(Mix, ASongIsHeardUntilStoppedAndRestartsFromItsBeginning) {
    WriteFile("SONG.X", Module("M.K."));
    KitModule* module = nullptr;
    ASSERT_EQ(KitLoadModule("SONG.X", &module), 0);
    ASSERT_EQ(KitPlayModule(module, 0), 0);
    const auto first = Render(4000);
    int64_t energy = 0;
    for (int32_t v : first) energy += std::abs(v);
    EXPECT_GT(energy, 0);
    ASSERT_EQ(KitStopModule(module), 0);
    EXPECT_EQ(Render(1000), std::vector<int32_t>(2000, 0));
    ASSERT_EQ(KitPlayModule(module, 0), 0);
    EXPECT_EQ(Render(4000), first);
    EXPECT_EQ(Events(folder.Trace(), "module-start"),
              (std::vector<std::string>{"module-start SONG.X", "module-start SONG.X"}));
    EXPECT_EQ(Events(folder.Trace(), "module-stop"),
              std::vector<std::string>{"module-stop SONG.X"});
}

// The song's share of the mix is libxmp's frames times the master gain, (frame * gain) >> 16
// value for value, at gains below, at and above unity, in both layouts and in pieces that
// cut through libxmp's blocks; and written straight as the 16-bit stream it is the same,
// where that path takes it at all.
TEST_F(Mix, ASongIsScaledByTheMasterGainValueForValueOnEveryPath) {
    WriteFile("SONG.X", LoudModule());
    KitModule* module = nullptr;
    ASSERT_EQ(KitLoadModule("SONG.X", &module), 0);
    constexpr int kFrames = 3000;
    const int pieces[] = {1, 7, 333, 1000, 1659};
    // The song from its start in the given pieces, through the 32-bit mix or as the stream.
    auto render = [&](int channels) {
        EXPECT_EQ(KitPlayModule(module, 0), 0);
        std::vector<int32_t> mix;
        for (int piece : pieces) {
            const auto part = Render(piece, channels);
            mix.insert(mix.end(), part.begin(), part.end());
        }
        return mix;
    };
    auto stream = [&](bool* taken) {
        EXPECT_EQ(KitPlayModule(module, 0), 0);
        std::vector<int16_t> samples(2 * kFrames, 12345);
        int at = 0;
        *taken = true;
        for (int piece : pieces) {
            *taken = MixerRenderStream(reinterpret_cast<uint8_t*>(&samples[std::size_t(2 * at)]),
                                       piece, 2) &&
                     *taken;
            at += piece;
        }
        return samples;
    };
    device->DeviceSetMasterVolume(64);
    device->DeviceSetAmplification(100);
    const std::vector<int32_t> unity = render(2);
    ASSERT_EQ(unity.size(), std::size_t(2 * kFrames));
    int32_t peak = 0, low = 0;
    for (int32_t v : unity) {
        peak = std::max(peak, v);
        low = std::min(low, v);
    }
    ASSERT_GT(peak, 12000);
    ASSERT_LT(low, -12000);

    struct Case {
        uint8_t master;
        uint16_t amplification;
    } cases[] = {{0, 100},  {1, 100},  {32, 100}, {50, 108},
                 {63, 101}, {64, 100}, {64, 150}, {64, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.master) + " " + std::to_string(c.amplification));
        device->DeviceSetMasterVolume(c.master);
        device->DeviceSetAmplification(c.amplification);
        const int64_t gain = int64_t(c.master) * c.amplification * 65536 / 6400;
        std::vector<int32_t> stereo(unity.size()), mono(kFrames);
        for (std::size_t i = 0; i < unity.size(); ++i) stereo[i] = int32_t((unity[i] * gain) >> 16);
        for (std::size_t f = 0; f < mono.size(); ++f) {
            mono[f] = int32_t((int64_t(unity[2 * f] + unity[2 * f + 1]) * gain) >> 17);
        }
        EXPECT_EQ(render(2), stereo);
        EXPECT_EQ(render(1), mono);
        bool taken = false;
        const std::vector<int16_t> samples = stream(&taken);
        if (gain <= 65536) {
            EXPECT_TRUE(taken);
            EXPECT_EQ(std::vector<int32_t>(samples.begin(), samples.end()), stereo);
        } else {
            // Above unity the sum may leave 16 bits: the stream path stands aside.
            EXPECT_FALSE(taken);
            EXPECT_EQ(samples, std::vector<int16_t>(2 * kFrames, 12345));
        }
    }
}

// A sample and the song together are the sum of each alone; the stream path stands aside
// while the sample sounds, writes silence where nothing plays, and takes mono only through
// the 32-bit mix.
TEST_F(Mix, ASampleAndTheSongSumAndTheStreamPathStandsAsideWhileTheSampleSounds) {
    WriteFile("SONG.X", LoudModule());
    KitModule* module = nullptr;
    ASSERT_EQ(KitLoadModule("SONG.X", &module), 0);
    std::vector<uint8_t> tone(300);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = uint8_t(i * 11);
    const uint16_t handle = Add(tone);
    device->DeviceSetMasterVolume(50);
    device->DeviceSetAmplification(108);
    ASSERT_EQ(device->DeviceSetInstrument(0, handle), 0);

    ASSERT_EQ(KitPlayModule(module, 0), 0);
    const auto song = Render(2000);
    ASSERT_EQ(KitStopModule(module), 0);
    ASSERT_EQ(device->DevicePlaySound(0, 9000), 0);  // 1470 frames
    const auto sample = Render(2000);
    ASSERT_EQ(KitPlayModule(module, 0), 0);
    ASSERT_EQ(device->DevicePlaySound(0, 9000), 0);
    auto both = Render(1000);
    const auto rest = Render(1000);
    both.insert(both.end(), rest.begin(), rest.end());
    for (std::size_t i = 0; i < both.size(); ++i) {
        ASSERT_EQ(both[i], song[i] + sample[i]) << i;
    }

    std::vector<uint8_t> bytes(400, 0x55);
    ASSERT_EQ(KitPlayModule(module, 0), 0);
    ASSERT_EQ(device->DevicePlaySound(0, 9000), 0);
    EXPECT_FALSE(MixerRenderStream(bytes.data(), 100, 2));
    EXPECT_EQ(bytes, std::vector<uint8_t>(400, 0x55));
    Render(1500);  // the sample has ended
    EXPECT_TRUE(MixerRenderStream(bytes.data(), 100, 2));
    EXPECT_FALSE(MixerRenderStream(bytes.data(), 100, 1));
    ASSERT_EQ(KitStopModule(module), 0);
    EXPECT_TRUE(MixerRenderStream(bytes.data(), 100, 2));
    EXPECT_EQ(bytes, std::vector<uint8_t>(400, 0));
}

// A one-shot played again at the rate it last played at sounds from its rendering; played
// at another rate while it still sounds on another channel, it is rendered anew and the
// other channel goes on through the filter mid-play. Either way the mix is value for value
// that of two instruments with the same data, each with its own rendering.
TEST_F(Mix, AOneShotSoundsTheSameFromItsRenderingAndAfterLeavingIt) {
    std::vector<uint8_t> tone(2000);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = uint8_t(128 + int(i * 37 % 181) - 90 + int(i * i * 13 % 61) - 30);
    }
    const uint16_t shared = Add(tone), first = Add(tone), second = Add(tone);
    device->DeviceSetPanning(1, 20);
    device->DeviceSetPanning(2, -40);
    // The same steps on the same channels: on one instrument, then on two.
    auto play = [&](uint16_t a, uint16_t b) {
        std::vector<int32_t> mix;
        auto take = [&](int frames) {
            const auto part = Render(frames);
            mix.insert(mix.end(), part.begin(), part.end());
        };
        device->DeviceSetInstrument(1, a);
        device->DevicePlaySound(1, 9000);
        take(3001);
        device->DeviceSetInstrument(2, b);
        device->DevicePlaySound(2, 15000);  // a new rendering while channel 1 sounds
        take(2999);
        device->DeviceSetInstrument(1, a);
        device->DevicePlaySound(1, 15000);  // from the rendering just made
        take(9000);
        return mix;
    };
    // Each instrument played once first, so that the separate ones start from renderings
    // at 9000 Hz as the shared one does.
    for (uint16_t h : {shared, first}) {
        device->DeviceSetInstrument(1, h);
        device->DevicePlaySound(1, 9000);
        Render(10000);
    }
    const auto one = play(shared, shared);
    const auto two = play(first, second);
    ASSERT_EQ(one.size(), two.size());
    EXPECT_EQ(one, two);
    int64_t energy = 0;
    for (int32_t v : one) energy += std::abs(v);
    EXPECT_GT(energy, 0);
}
