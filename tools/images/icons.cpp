// SPDX-License-Identifier: MIT
// The desktop icons: a lit bomb on a night-blue tile, drawn anew at every size a desktop
// asks for, so that no size is a blurred or blocky copy of another; and the web app's
// icons, the same tile at 192 and 512 pixels and a maskable one, whose night fills the whole
// square and whose bomb keeps to the middle that every launcher's mask leaves.
#include "common/png_io.h"
#include "images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen::playfield {

namespace {

constexpr Rgb night = 0x0B1026; // the tile, the window icon's ground
constexpr Rgb rim = 0x2E3E96;   // the tile's edge, so it shows on a dark panel
constexpr Rgb outline = 0x000000;
constexpr Rgb iron = 0x2E2E38;   // the bomb
constexpr Rgb sheen = 0x6A6A78;  // its highlight
constexpr Rgb shine = 0x9A9AA2;  // the brightest spot of the highlight
constexpr Rgb collar = 0x4A4A52; // the fuse collar
constexpr Rgb fuse = 0xC8A060;
constexpr Rgb spark_core = 0xFFF2A8;
constexpr Rgb spark = 0xFFE066;
constexpr Rgb spark_edge = 0xFF8C1A;
// A maskable icon's picture takes this share of its side: the launcher's mask may leave no
// more than the circle of 80 % across, and the spark's tip reaches that far from the middle.
constexpr double maskable_share = 0.72;

// Signed distance from (x, y) to a square of half-side h around (c, c) whose corners are
// rounded with radius r: negative inside.
double rounded_square(double x, double y, double c, double h, double r) {
    const double qx = std::abs(x - c) - (h - r);
    const double qy = std::abs(y - c) - (h - r);
    const double out = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return out + std::min(std::max(qx, qy), 0.0) - r;
}

double distance(double x, double y, double cx, double cy) {
    return std::hypot(x - cx, y - cy);
}

// Distance from (x, y) to the segment from (ax, ay) to (bx, by).
double to_segment(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return distance(x, y, ax + t * dx, ay + t * dy);
}

// The icon at size pixels; with bleed, night fills the whole square and the tile's picture,
// s pixels on a side, stands in its middle without its rounded edge.
Picture draw_icon(int size, bool bleed) {
    Picture icon(size, size);
    const double s = bleed ? maskable_share * size : size;
    const double offset = (size - s) / 2;
    // Line widths in whole pixels, so every size keeps crisp one-colour edges.
    const double edge = std::max(1.0, std::round(s / 32));
    const double fuse_half = std::max(0.75, s / 40);
    const double cx = 0.45 * s, cy = 0.60 * s, r = 0.30 * s; // the bomb
    const double collar_top = cy - r - 0.06 * s, collar_half = 0.09 * s;
    // The fuse bends up and right from the collar to the spark.
    const double f0x = cx + 0.02 * s, f0y = collar_top, f1x = cx + 0.10 * s, f1y = 0.12 * s;
    const double f2x = 0.74 * s, f2y = 0.20 * s;
    const double sx = 0.75 * s, sy = 0.19 * s; // the spark

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5 - offset, py = y + 0.5 - offset;
            const double tile = rounded_square(px, py, s / 2, s / 2, 0.2 * s);
            if (tile > 0 && !bleed) continue;
            Rgb c = tile > -edge && !bleed ? rim : night;

            // The fuse: a quadratic curve, found as the nearest of many short segments.
            double near_fuse = 1e9;
            for (int k = 0; k < 24; ++k) {
                auto at = [&](double t, double a, double b, double d) {
                    return (1 - t) * (1 - t) * a + 2 * (1 - t) * t * b + t * t * d;
                };
                const double t0 = k / 24.0, t1 = (k + 1) / 24.0;
                near_fuse = std::min(
                    near_fuse, to_segment(px, py, at(t0, f0x, f1x, f2x), at(t0, f0y, f1y, f2y),
                                          at(t1, f0x, f1x, f2x), at(t1, f0y, f1y, f2y)));
            }
            if (near_fuse <= fuse_half) c = fuse;

            // The collar the fuse runs out of, outlined.
            if (std::abs(px - cx) <= collar_half && py >= collar_top && py <= cy - r + 0.04 * s)
                c = (std::abs(px - cx) > collar_half - edge || py < collar_top + edge) ? outline
                                                                                       : collar;

            // The bomb: outline, iron, and a highlight up and to the left.
            const double body = distance(px, py, cx, cy);
            if (body <= r) {
                c = body > r - edge ? outline : iron;
                if (body <= r - edge) {
                    if (distance(px, py, cx - 0.13 * s, cy - 0.13 * s) <= 0.11 * s) c = sheen;
                    if (distance(px, py, cx - 0.15 * s, cy - 0.15 * s) <= 0.05 * s) c = shine;
                }
            }

            // The spark: eight rays, the upright ones longer, round a bright core.
            const double ds = distance(px, py, sx, sy);
            const double angle = std::atan2(py - sy, px - sx);
            const double ray = std::abs(std::remainder(angle, M_PI / 4));
            const bool upright = std::abs(std::remainder(angle, M_PI / 2)) < M_PI / 8;
            const double reach = (upright ? 0.15 : 0.09) * s;
            if (ds <= reach && ray * ds <= std::max(0.7, s / 48))
                c = ds > reach * 0.6 ? spark_edge : spark;
            if (ds <= std::max(1.0, 0.05 * s)) c = spark_core;

            icon.at(x, y) = c;
        }
    return icon;
}

} // namespace

Picture draw_desktop_icon(int size) {
    return draw_icon(size, false);
}

Picture draw_maskable_icon(int size) {
    return draw_icon(size, true);
}

} // namespace assetgen::playfield

namespace assetgen {

bool write_desktop_icons(const std::string& icon_root) {
    for (int size : playfield::desktop_icon_sizes) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        if (!write_png_with_alpha(icon_root + dir + "/apps/pyrrhex.png",
                                  playfield::draw_desktop_icon(size)))
            return false;
    }
    return true;
}

bool write_web_icons(const std::string& dir) {
    for (int size : playfield::web_icon_sizes)
        if (!write_png_with_alpha(dir + "icon-" + std::to_string(size) + ".png",
                                  playfield::draw_desktop_icon(size)))
            return false;
    return write_png_with_alpha(dir + "icon-maskable-" +
                                    std::to_string(playfield::maskable_icon_size) + ".png",
                                playfield::draw_maskable_icon(playfield::maskable_icon_size));
}

} // namespace assetgen
