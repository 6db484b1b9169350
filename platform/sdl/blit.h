// The window's picture drawn on the CPU, for hosts whose OpenGL would itself run on the CPU:
// the frame (mode 13h's 320x200, or the text mode's 640x400) nearest-neighbour to the largest whole
// multiple that fits the 4:3 area, then smoothly (bilinear) to the area, straight into a 32-bit
// window surface. Only the output rows that depend on changed frame rows are drawn, so the menu's
// fire costs a quarter of a full frame.
//
// Owns: nothing global; a Blitter holds its geometry tables. Used by: the sdl host.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

struct BlitRow {
    int first, second;  // frame rows (or columns) blended
    uint32_t weight;    // of `second`, 0..256
};

class Blitter {
  public:
    // Sets the output area (x, y, w, h inside the surface) for a frame of frameW x frameH;
    // true when the geometry changed (then every row must be drawn).
    bool Resize(int areaX, int areaY, int areaW, int areaH, int frameW = 320, int frameH = 200);
    // Draws the output rows that depend on frame rows marked in `changed` (a flag a row) into
    // `out` (pitch in bytes), with `colours` mapping indexes to the surface's pixels.
    // Returns the output rows written as [begin, end) spans.
    std::vector<std::pair<int, int>> Draw(const uint8_t* frame, const uint32_t* colours,
                                          const bool* changed, uint8_t* out, int pitch) const;
    int X() const { return x_; }
    int Y() const { return y_; }
    int W() const { return w_; }
    int H() const { return h_; }

  private:
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    int frameW_ = 320, frameH_ = 200;
    std::vector<BlitRow> columns_, rows_;
};

// The 4:3 area centred in a window of w x h.
void FitArea(int w, int h, int& areaX, int& areaY, int& areaW, int& areaH);

}  // namespace pc
