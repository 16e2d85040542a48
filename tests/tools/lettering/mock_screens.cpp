// SPDX-License-Identifier: MIT
// lettering-mocks DATA_ROOT OUT_DIR: composes the screens that show the lettering (title,
// options, name entry, loading, notices over the playfield) into PNGs to look at.
#include "screen_layout.h"

#include <cstdio>

using namespace lettering_test;
using assetgen::Picture;

namespace {

// Later pictures land on top of earlier ones, in the order of the list. Image 30 is special:
// options_screen lists it once for a whole meter of nine cells, so it is expanded here instead of
// being drawn once.
void show(Picture& screen, const Images& im, const std::vector<Placed>& placed) {
    for (const Placed& p : placed) {
        if (p.image == 30) { // a meter at volume 5: cells 0..5
            for (int i = 0; i <= 5; ++i)
                blit(screen, im[30 + 2 * (i / 2)], p.at.x + i * im[29].w, p.at.y);
            continue;
        }
        blit(screen, im[p.image], p.at.x, p.at.y);
    }
}

// The playfield: the generated background when there is one, else bricks and lawn.
Picture playfield(const Images& im) {
    // load_images leaves a missing picture empty, so the size shows whether there is one to use.
    if (im[41].w == 640 && im[41].h == 480) return im[41];
    Picture p(640, 480, 0x000000);
    // Bricks are 16 by 8 pixels, and one in five along a course is grey.
    for (int y = 39; y < 127; ++y)
        for (int x = 31; x < 608; ++x)
            p.at(x, y) = ((y / 8 + x / 16) % 5) ? 0x8E3B2B : 0x5A5560;
    // The lawn is a checkerboard of 4-pixel squares.
    for (int y = 127; y < 440; ++y)
        for (int x = 31; x < 608; ++x)
            p.at(x, y) = ((x / 4 + y / 4) % 2) ? 0x2E6B1F : 0x3F8427;
    return p;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_ROOT OUT_DIR\n", argv[0]);
        return 2;
    }
    // OUT_DIR gets its slash here, but load_images joins DATA_ROOT to the file names as it is, so
    // that argument must already end in one.
    const std::string out = std::string(argv[2]) + "/";
    const Images im = load_images(argv[1]);

    Picture title(640, 480, 0x000000);
    show(title, im, title_screen(im));
    const Rect box = option_box(im);
    // Index 0 of the layout is the title picture, so index 5 is the entry counted as 4 from zero.
    // Image 11 goes over its plain twin 12, already drawn there.
    blit(title, im[11], (640 - im[11].w) / 2, title_screen(im)[5].at.y); // entry 4 lit
    assetgen::write_png(out + "mock-title.png", title);
    std::printf("option box %d,%d %dx%d\n", box.x, box.y, box.w, box.h);

    Picture options(640, 480, 0x000000);
    show(options, im, options_screen(im));
    blit(options, im[17], 640 - im[17].w, 84);  // detail highlighted
    blit(options, im[25], 640 - im[25].w, 198); // player two plays hard
    assetgen::write_png(out + "mock-options.png", options);

    Picture entry(640, 480, 0x000000);
    blit(entry, im[99], 0, 0);
    const std::string name = "KORVIN DELMA";
    const int gw = im[100].w / 36, left = (640 - int(name.size()) * gw) / 2;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ' ') continue;
        // The strip holds the digits first and then the letters, so '0' is cell 0, 'A' is cell 10
        // and 'K' is cell 20. The name may therefore contain just digits, capitals and spaces.
        const int k = name[i] <= '9' ? name[i] - '0' : name[i] - 'A' + 10;
        // Pixels are copied directly, not through blit, so a cell's whole rectangle replaces what
        // was on the screen.
        for (int y = 0; y < im[100].h; ++y)
            for (int x = 0; x < gw; ++x)
                entry.at(left + int(i) * im[100].w / 36 + x, 200 + y) =
                    im[100].at(k * im[100].w / 36 + x, y);
    }
    assetgen::write_png(out + "mock-name-entry.png", entry);

    Picture loading(640, 480, 0x000000);
    const Rect l = centred(im[0]);
    blit(loading, im[0], l.x, l.y);
    // Nothing is cleared between steps, so the strips add up to one bar. With a strip 8 wide, step
    // 70 starts at x 371.
    for (int k = 1; k <= 70; ++k)
        blit(loading, im[1], (640 - im[1].w) * k / 119, l.y + l.h);
    assetgen::write_png(out + "mock-loading.png", loading);

    Picture over = playfield(im);
    blit(over, im[93], centred(im[93]).x, centred(im[93]).y);
    blit(over, im[95], bottom_centre(im[95]).x, bottom_centre(im[95]).y);
    assetgen::write_png(out + "mock-game-over.png", over);

    Picture pause = playfield(im);
    blit(pause, im[92], centred(im[92]).x, centred(im[92]).y);
    blit(pause, im[94], bottom_centre(im[94]).x, bottom_centre(im[94]).y);
    assetgen::write_png(out + "mock-paused.png", pause);
    return 0;
}
