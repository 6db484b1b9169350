// Placeholder story pictures until the real ones land.
#include "generator.h"

Bytes MakeStoryPicture() {
    Bytes pixels(64000, 0);
    return EncodePicture(pixels.data(), 7925, "PICT.7");
}

Bytes MakeSecondStoryPicture() {
    Bytes pixels(64000, 0);
    return EncodePicture(pixels.data(), 4256, "PICT.8");
}
