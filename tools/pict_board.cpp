// Placeholder board picture until the real one lands.
#include "generator.h"

Bytes MakeBoardPicture() { return Bytes(64000, 81); }
