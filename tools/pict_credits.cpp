// Placeholder picture until the real one lands.
#include "generator.h"

Bytes MakeCreditsPicture() {
    Bytes pixels(64000, 0);
    return EncodePicture(pixels.data(), 9924, "pict_credits");
}
