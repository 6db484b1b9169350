// Placeholder picture until the real one lands.
#include "generator.h"

Bytes MakeMenuPicture() {
    Bytes pixels(64000, 0);
    return EncodePicture(pixels.data(), 7029, "pict_menu");
}
