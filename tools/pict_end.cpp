// Placeholder picture until the real one lands.
#include "generator.h"

Bytes MakeEndPicture() {
    Bytes pixels(64000, 0);
    return EncodePicture(pixels.data(), 27989, "pict_end");
}
