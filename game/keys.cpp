// Placeholder: the key setup is being written; FlushKeys is final.
#include "game/keys.h"

#include "platform/pc.h"

uint8_t KeyLetters[8] = {'A', 'S', 'D', 'F', 'a', 's', 'd', 'f'};

void LoadKeyLetters() {}
void WriteDefaultKeys() {}
void KeySetup() {}

void FlushKeys() {
    for (int i = 0; i < 15; ++i) {
        if (pc::KeyPressed()) pc::ReadKey();
    }
}
