// Placeholder until the audio output lands: no device, silence.
#include "platform/audio.h"

namespace pc {
bool AudioOpen(const AudioFormat&, AudioMixer) { return false; }
void AudioClose() {}
bool AudioIsOpen() { return false; }
void AudioLock() {}
void AudioUnlock() {}
double AudioBufferMs() { return 0; }
void AudioSpeaker(unsigned) {}
void AudioAdvanceTo(uint64_t) {}
void AudioShutdown() {}
}  // namespace pc
