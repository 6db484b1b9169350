// The audio output of the web host, for now: none. The page has no audio sink yet, so the
// output is a host without an audio device, which the machine allows: a configured sound
// card starts and runs, the speaker switches, and nothing is heard.
//
// This is the place where the Web Audio sink goes (an AudioWorklet pulling the kit's mix and
// the speaker, started on the first click or key), once the audio output has one sink
// interface per host; it then replaces this file.
#include "platform/audio.h"

namespace pc {

bool AudioOpen(const AudioFormat& format, AudioMixer mixer) {
    (void)format;
    (void)mixer;
    return false;  // no device: the kit plays on, silent
}

void AudioClose() {}

bool AudioIsOpen() {
    return false;
}

void AudioLock() {}
void AudioUnlock() {}

double AudioBufferMs() {
    return 0;
}

void AudioSpeaker(unsigned hertz) {
    (void)hertz;
}

void AudioAdvanceTo(uint64_t microseconds) {
    (void)microseconds;
}

void AudioShutdown() {}

}  // namespace pc
