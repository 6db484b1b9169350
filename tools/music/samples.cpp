// Placeholder samples until the real ones land: silence.
#include "generator.h"

Bytes MakeBeepSample() { return Bytes(770, 128); }
Bytes MakeIntroSample() { return Bytes(13318, 128); }
