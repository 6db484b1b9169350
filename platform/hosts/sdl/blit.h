// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The window's picture drawn on the CPU, for hosts whose OpenGL would itself run on the CPU:
// the frame (mode 13h's 320x200, or the text mode's 640x400) nearest-neighbour to the largest whole
// multiple that fits the 4:3 area, then smoothly (bilinear) to the area, straight into a 32-bit
// window surface.
//
// The work follows what changed: a frame row is looked up in the palette and scaled across
// once, into a cache of output-wide rows (one a frame row), only when it (or a colour it uses)
// changed; each output row is then a straight copy of one cached row or one blend of two, and only
// the output rows that depend on changed frame rows are written.
//
// Owns: nothing global; a Blitter holds its geometry, its row cache and the frame and DAC it
// last drew. Used by: the sdl host.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/hosts/shared/textmode.h"
#include "platform/pc.h"

namespace pc {

// The largest frame: the text mode's picture.
constexpr int kMaxFrameWidth = kTextPixelsWide, kMaxFrameHeight = kTextPixelsHigh;

// Output rows [begin, end) of the area.
struct RowSpan {
    int begin, end;
};

// What changed in the frame since it was last drawn: which rows, and the frame columns
// [firstColumn, lastColumn] that hold every change.
struct FrameChanges {
    bool rows[kMaxFrameHeight];
    int count;  // rows changed
    int firstColumn, lastColumn;
};

class Blitter {
  public:
    // A blitter for frames of frameW x frameH (at most kMaxFrameWidth x kMaxFrameHeight).
    explicit Blitter(int frameW = kGraphicsWidth, int frameH = kGraphicsHeight);
    // Sets the output area (x, y, w, h inside the surface) for the frame; true when the
    // geometry changed (everything is then drawn anew).
    bool Resize(int areaX, int areaY, int areaW, int areaH);
    // Makes the next FindChanges mark everything (the surface lost what was drawn on it).
    void Invalidate() { stale_ = true; }
    // Finds what looks different from what was last drawn: a pixel that differs, or a pixel
    // whose colour in the DAC (768 bytes) does. Takes `frame` and `dac` as drawn from now on.
    void FindChanges(const uint8_t* frame, const uint8_t* dac, FrameChanges& changes);
    // Draws the part of the area that depends on `changes` into `out` (pitch in bytes), with
    // `colours` mapping indexes to the surface's pixels. Spans() then lists the output rows
    // written, each over the output columns [DrawnLeft(), DrawnRight()).
    void Draw(const uint8_t* frame, const uint32_t* colours, const FrameChanges& changes,
              uint8_t* out, int pitch);
    const std::vector<RowSpan>& Spans() const { return spans_; }
    int DrawnLeft() const { return drawnLeft_; }
    int DrawnRight() const { return drawnRight_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    int W() const { return w_; }
    int H() const { return h_; }

  private:
    // An output row: frame row `first`, or a blend with `second` of `weight` 1..255 /256.
    struct Row {
        int first, second;
        uint32_t weight;
    };
    // A run across an output row: `count` copies of frame column `x` (weight 0), or one
    // blend of columns x and x + 1 with `weight` of the second.
    struct Segment {
        uint16_t x, count, weight;
    };

    int frameW_, frameH_;
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    bool stale_ = true;
    int repeat_ = 0;  // the area's width is this whole multiple of the frame's (0: it is not)
    std::vector<Row> rows_;
    std::vector<Segment> segments_;
    // The output columns that frame column x reaches: [reachBegin_[x], reachEnd_[x]).
    std::vector<int> reachBegin_, reachEnd_;
    std::vector<uint32_t> cache_;        // frameH_ rows of w_ pixels
    bool cached_[kMaxFrameHeight] = {};  // the row in the cache is the frame's as last drawn
    std::vector<RowSpan> spans_;
    int drawnLeft_ = 0, drawnRight_ = 0;
    std::vector<uint8_t> shownFrame_;
    uint8_t shownDac_[768] = {};
};

// The 4:3 area centred in a window of w x h.
void FitArea(int w, int h, int& areaX, int& areaY, int& areaW, int& areaH);

}  // namespace pc
