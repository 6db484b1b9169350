// The data generator: each maker returns one data file's bytes at its exact size.
//
// Used by: tools/gen.cpp, which writes the 13 files into the game folder.
#pragma once

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes MakeBoardPicture();        // PICT.1, 64000 raw
Bytes MakeMenuPicture();         // PICT.2, 7029 coded
Bytes MakeCreditsPicture();      // PICT.3, 9924 coded
Bytes MakeIntroPicture();        // PICT.5, 7747 coded
Bytes MakeEndPicture();          // PICT.6, 27989 coded
Bytes MakeStoryPicture();        // PICT.7, 7925 coded
Bytes MakeSecondStoryPicture();  // PICT.8, 4256 coded
Bytes MakeBeepSample();          // SND.1, 770
Bytes MakeIntroSample();         // SND.2, 13318
Bytes MakeSong(int number);      // SONG.1 .. SONG.4 at 92148, 180880, 172688, 89610

// Run-length codes a 320x200 picture and pads it with zeros to exactly `size` bytes; ends
// the generator with a message when the coded picture does not fit.
Bytes EncodePicture(const uint8_t* pixels, uint32_t size, const char* name);
