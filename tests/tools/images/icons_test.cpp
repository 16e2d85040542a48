// SPDX-License-Identifier: MIT
// The desktop icons: one picture drawn anew at every size, with crisp edges and a
// transparent surround, written where the hicolor theme looks for them; and the web app's,
// whose maskable one is opaque to its corners with the bomb inside the launcher's mask.
#include "assetgen.h"
#include "common/png_io.h"
#include "images/images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using assetgen::Picture;
using assetgen::Rgb;
using assetgen::playfield::desktop_icon_sizes;
using assetgen::playfield::draw_desktop_icon;

TEST(DesktopIcons, EverySizeIsASquareTileOfFewCrispColours) {
    for (int size : desktop_icon_sizes) {
        const Picture icon = draw_desktop_icon(size);
        ASSERT_EQ(icon.w, size);
        ASSERT_EQ(icon.h, size);
        // Rounded corners show the desktop through; the middle is the bomb, opaque.
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(icon.at(x, y), assetgen::transparent) << size << " corner " << x << "," << y;
        EXPECT_NE(icon.at(size / 2, size * 3 / 5), assetgen::transparent) << size;
        // A smoothly scaled picture would be full of in-between shades; a drawn one keeps to
        // its dozen paints, and the bomb, its fuse and its spark all show at every size.
        std::set<Rgb> colours(icon.px.begin(), icon.px.end());
        EXPECT_LE(colours.size(), 12u) << size;
        EXPECT_GE(colours.size(), 9u) << size << ": some part of the icon vanished";
    }
}

TEST(DesktopIcons, NoSizeIsABlockyCopyOfASmallerOne) {
    // A picture blown up from half its size is made of 2x2 blocks of one colour; a drawn
    // one has mixed blocks all along its curves.
    for (int size : desktop_icon_sizes) {
        const Picture icon = draw_desktop_icon(size);
        int mixed = 0;
        for (int y = 0; y + 1 < size; y += 2)
            for (int x = 0; x + 1 < size; x += 2) {
                const Rgb c = icon.at(x, y);
                mixed +=
                    icon.at(x + 1, y) != c || icon.at(x, y + 1) != c || icon.at(x + 1, y + 1) != c;
            }
        EXPECT_GE(mixed, size / 2) << size;
    }
}

TEST(DesktopIcons, AreWrittenInTheHicolorLayout) {
    std::string root = (std::filesystem::temp_directory_path() / "pyrrhex-icons-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(root.data()));
    ASSERT_TRUE(assetgen::write_desktop_icons(root + "/"));
    for (int size : desktop_icon_sizes) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        Picture read;
        ASSERT_TRUE(assetgen::read_png(root + "/" + dir + "/apps/pyrrhex.png", read)) << dir;
        EXPECT_EQ(read.px, draw_desktop_icon(size).px) << dir;
    }
    std::filesystem::remove_all(root);
}

TEST(WebIcons, TheMaskableOneFillsItsSquareAndKeepsTheBombInsideTheMask) {
    const int size = assetgen::playfield::maskable_icon_size;
    const Picture icon = assetgen::playfield::draw_maskable_icon(size);
    ASSERT_EQ(icon.w, size);
    ASSERT_EQ(icon.h, size);
    // Outside the circle of 80 % across, which any mask may cut, there is only the night.
    const Rgb night = icon.at(0, 0);
    int inside_differs = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            if (dx * dx + dy * dy > 0.4 * 0.4 * size * size)
                ASSERT_EQ(icon.at(x, y), night) << x << "," << y;
            else
                inside_differs += icon.at(x, y) != night;
        }
    EXPECT_NE(night, assetgen::transparent);
    // The bomb, its fuse and its spark are all there, drawn as crisply as the tile's.
    std::set<Rgb> colours(icon.px.begin(), icon.px.end());
    EXPECT_GE(colours.size(), 9u);
    EXPECT_LE(colours.size(), 12u);
    EXPECT_GT(inside_differs, size * size / 10);
}

TEST(WebIcons, AreTheTileAt192And512AndTheMaskableOne) {
    std::string dir =
        (std::filesystem::temp_directory_path() / "pyrrhex-web-icons-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(dir.data()));
    ASSERT_TRUE(assetgen::write_web_icons(dir + "/"));
    const std::pair<const char*, Picture> expected[] = {
        {"icon-192.png", draw_desktop_icon(192)},
        {"icon-512.png", draw_desktop_icon(512)},
        {"icon-maskable-512.png", assetgen::playfield::draw_maskable_icon(512)}};
    for (const auto& [name, picture] : expected) {
        Picture read;
        ASSERT_TRUE(assetgen::read_png(dir + "/" + name, read)) << name;
        EXPECT_EQ(read.w, picture.w) << name;
        EXPECT_EQ(read.px, picture.px) << name;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
