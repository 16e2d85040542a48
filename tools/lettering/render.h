// SPDX-License-Identifier: MIT
// Setting text in the lettering font: a scaled ink mask, and stamping it into a picture
// with a chunky outline, a drop to the lower right and a vertical colour ramp.
#pragma once

#include "common/picture.h"
#include "font.h"

#include <string>
#include <vector>

namespace assetgen::lettering {

struct Mask {
    int w = 0, h = 0;
    int scale = 1; // font pixels are scale x scale blocks
    std::vector<unsigned char> on;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && on[static_cast<std::size_t>(y) * w + x];
    }
};

// The ink of one line of text, glyphs `gap` font pixels apart. False (with a message)
// when the text holds a character the font lacks.
bool text_mask(const Font& font, const std::string& text, int scale, Mask& mask, std::string& error,
               int gap = 1);

struct Ink {
    Rgb top = 0, bottom = 0; // fill colour of the first and the last font row
    Rgb outline = 0;
    int outline_px = 0; // ring thickness around the letters
    int drop_px = 0;    // the ring is pushed this far down and right as a solid shadow
};

// Size of the stamped text: the mask grown by its ring and drop.
int inked_w(const Mask& m, const Ink& ink);
int inked_h(const Mask& m, const Ink& ink);

// Draws the text with its top-left inked corner at (x, y); pixels outside are clipped.
void stamp(Picture& pic, const Mask& m, int x, int y, const Ink& ink);

// Colour part of the way t (0..1) from a to b, per channel, rounded.
Rgb mix(Rgb a, Rgb b, double t);

// Fills the rectangle, clipped to the picture.
void fill_rect(Picture& pic, int x, int y, int w, int h, Rgb c);

// Copies every non-transparent pixel of src to (x, y), each as a scale x scale block.
void blit_scaled(Picture& dst, const Picture& src, int x, int y, int scale);

} // namespace assetgen::lettering
