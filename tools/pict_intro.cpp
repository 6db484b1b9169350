// Placeholder picture until the real one lands.
#include "generator.h"

Bytes MakeIntroPicture() {
    Bytes pixels(64000, 0);
    return EncodePicture(pixels.data(), 7747, "pict_intro");
}
