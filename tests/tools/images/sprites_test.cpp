// SPDX-License-Identifier: MIT
// The playfield's pictures as written by write_sprites, the contact sheet, and the whole
// generated picture table as the game loads it.
#include "assetgen.h"
#include "common/png_io.h"
#include "images/images.h"
#include "media/asset_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using assetgen::Picture;
using assetgen::Rgb;
namespace fs = std::filesystem;

// A file that cannot be opened comes back as an empty string, not as an error, so equal results
// alone do not prove that a file exists. TwoRunsWriteTheSameBytes therefore compares the lists of
// files as well as their bytes.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// mkdtemp fills in the X's in place, so the path is built in a string it can write to. On failure
// the result is empty, which callers must test; on success it ends in a slash because they append
// file names directly.
std::string make_temp_dir() {
    std::string templ = (fs::temp_directory_path() / "pyrrhex-sprites-XXXXXX").string();
    if (!mkdtemp(templ.data())) return {};
    return templ + "/";
}

// Every file under root, relative to it.
std::set<std::string> files_under(const std::string& root) {
    std::set<std::string> out;
    // Directories are left out and paths are made relative, so trees under different roots give
    // equal sets when they hold the same files.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.insert(fs::relative(e.path(), root).string());
    return out;
}

// write_sprites runs once for the suite, into a directory of its own.
class Sprites : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root = make_temp_dir();
        // root has to be set first: the && keeps write_sprites from running without a directory. A
        // failure is just recorded here, and SetUp reports it for each test.
        ok = !root.empty() && assetgen::write_sprites(PYRRHEX_SOURCE_DATA, root);
    }
    static void TearDownTestSuite() {
        if (!root.empty()) fs::remove_all(root);
    }
    // A fatal failure in SetUp makes the framework skip the test body, so no test goes on to read
    // pictures that were not written.
    void SetUp() override { ASSERT_TRUE(ok) << "write_sprites failed into " << root; }

    // Decodes the file anew on each call. The check is EXPECT because ASSERT cannot be used in a
    // function that returns a value, so after a failed read the calling test carries on.
    static Picture image(int n) {
        Picture pic;
        EXPECT_TRUE(assetgen::read_png(root + pyrrhex::image_names[n], pic)) << "image " << n;
        return pic;
    }

    static std::string root;
    static bool ok;
};
std::string Sprites::root;
bool Sprites::ok = false;

struct Box {
    int first, last; // image numbers
    int w, h;
    bool keyed; // shows transparent white around its shape
};
// Both ends of a range count, and each picture in it must have exactly this size. Image 91 and the
// icon are checked after the loop; 92 to 95 do not come from write_sprites.
const Box boxes[] = {
    {41, 41, 640, 480, false}, // playfield background
    {42, 47, 64, 32, true},    // wide buckets
    {48, 53, 32, 32, true},    // thin buckets
    {54, 59, 32, 32, true},    // bombs and explosions
    {60, 62, 32, 64, true},    // the bomber
    {63, 70, 8, 8, true},      // droplets
    {71, 90, 32, 32, true},    // score digits
    {96, 98, 64, 64, false},   // spray paint
};

TEST_F(Sprites, EachPictureFillsTheBoxTheGameDrawsItIn) {
    for (const Box& b : boxes)
        for (int n = b.first; n <= b.last; ++n) {
            Picture pic = image(n);
            EXPECT_EQ(pic.w, b.w) << "image " << n;
            EXPECT_EQ(pic.h, b.h) << "image " << n;
            std::size_t clear = 0;
            for (Rgb c : pic.px)
                clear += c == assetgen::transparent;
            if (b.keyed) {
                EXPECT_GT(clear, 0u) << "image " << n << " has no transparent surround";
                // More than an eighth must be drawn: a 32x32 picture has 1024 pixels, so 896 clear
                // ones already fail, and an 8x8 droplet needs at least 9 opaque ones.
                EXPECT_LT(clear, pic.px.size() * 7 / 8) << "image " << n << " is nearly empty";
            } else {
                EXPECT_EQ(clear, 0u) << "image " << n << " must be opaque everywhere";
            }
        }
    // The badge sits left of the score box in the top border, the icon is a window icon.
    Picture badge = image(91);
    EXPECT_LE(badge.h, 36);
    EXPECT_LE(badge.w, 96);
    Picture icon;
    ASSERT_TRUE(assetgen::read_png(root + pyrrhex::icon_name, icon));
    EXPECT_EQ(icon.w, 32);
    EXPECT_EQ(icon.h, 32);
}

// Each channel must be below 64, so 0x3F3F3F passes and 0x404040 does not.
bool dark(Rgb c) {
    return assetgen::red_of(c) < 64 && assetgen::green_of(c) < 64 && assetgen::blue_of(c) < 64;
}

TEST_F(Sprites, BackgroundKeepsThePlainLayoutAndHasNoWhite) {
    namespace f = assetgen::playfield::field;
    Picture bg = image(41);
    // The size checks are fatal because the rest of the test reads fixed coordinates that assume
    // it.
    ASSERT_EQ(bg.w, 640);
    ASSERT_EQ(bg.h, 480);
    for (Rgb c : bg.px)
        ASSERT_FALSE(assetgen::quantizes_to_white(c)) << std::hex << c;
    EXPECT_TRUE(dark(bg.at(10, 10)));
    EXPECT_TRUE(dark(bg.at(620, 460)));
    // left and right are themselves columns of the field, so the black border is sampled one pixel
    // beyond each of them.
    for (int y = f::wall_top; y < 480; ++y) {
        EXPECT_EQ(bg.at(f::left - 1, y), 0u) << "left border, row " << y;
        EXPECT_EQ(bg.at(f::right + 1, y), 0u) << "right border, row " << y;
    }
    for (int x = f::left; x <= f::right; ++x)
        for (int y = f::lawn_bottom + 1; y < 480; ++y)
            ASSERT_EQ(bg.at(x, y), 0u) << x << "," << y;
    // The score box and the badge beside it stand on one plain dark colour.
    const Rgb box = bg.at(f::score_x, f::score_y);
    EXPECT_TRUE(dark(box));
    // The block starts 48 pixels left of the score box to take in the ground under the badge, and
    // each pixel is compared with the one sample from the box's corner.
    for (int y = f::score_y; y < f::score_y + f::score_h; ++y)
        for (int x = f::score_x - 48; x < f::score_x + f::score_w; ++x)
            ASSERT_EQ(bg.at(x, y), box) << x << "," << y;
    // Brick red along the wall, green on the lawn down to the kerb.
    int bricky = 0, band = 0;
    for (int y = f::wall_top + 10; y < 120; ++y)
        for (int x = f::left; x <= f::right; ++x, ++band) {
            // Red must beat both other channels, so a grey pixel does not count. The check after
            // the loop leaves just under a quarter of the band for such pixels.
            Rgb c = bg.at(x, y);
            bricky += assetgen::red_of(c) > assetgen::green_of(c) &&
                      assetgen::red_of(c) > assetgen::blue_of(c);
        }
    EXPECT_GT(bricky, band * 3 / 4);
    for (int y = f::lawn_top; y < f::kerb_top; ++y)
        for (int x = f::left; x <= f::right; ++x) {
            Rgb c = bg.at(x, y);
            ASSERT_TRUE(assetgen::green_of(c) > assetgen::red_of(c) &&
                        assetgen::green_of(c) > assetgen::blue_of(c))
                << "lawn at " << x << "," << y << " is " << std::hex << c;
        }
}

TEST_F(Sprites, ThinBucketsRepeatTheirSecondPictureOnly) {
    for (int first : {48, 51}) {
        // Images 49 and 50 share one file, as do 52 and 53, so what must differ is the first
        // picture of each three and the second.
        EXPECT_STREQ(pyrrhex::image_names[first + 1], pyrrhex::image_names[first + 2]);
        EXPECT_EQ(read_bytes(root + pyrrhex::image_names[first + 1]),
                  read_bytes(root + pyrrhex::image_names[first + 2]));
        EXPECT_NE(image(first).px, image(first + 1).px) << "images " << first << ", " << first + 1;
    }
}

// Animation frames and sets of a kind must each be a picture of its own.
TEST_F(Sprites, PicturesOfOneSetAllDiffer) {
    // Both ends count, so {42, 44} gives the pairs 42-43, 42-44 and 43-44. The decoded pixels are
    // compared, not the file bytes.
    const std::pair<int, int> sets[] = {{42, 44}, {54, 57}, {58, 59}, {60, 62},
                                        {63, 70}, {71, 80}, {96, 98}};
    for (auto [first, last] : sets)
        for (int a = first; a <= last; ++a)
            for (int b = a + 1; b <= last; ++b)
                EXPECT_NE(image(a).px, image(b).px) << "images " << a << " and " << b;
}

TEST_F(Sprites, EachPlayersThingsCarryOnlyTheirOwnColour) {
    // Colours are matched exactly, so a blend of one of these with its surroundings is not counted
    // for either player.
    const std::set<Rgb> blues = {0x2B5BD6, 0x6F9BFF, 0x17337A};
    const std::set<Rgb> reds = {0xD0312D, 0xFF7A66, 0x7A1512};
    auto count = [](const Picture& p, const std::set<Rgb>& colours) {
        int n = 0;
        for (Rgb c : p.px)
            n += colours.count(c) > 0;
        return n;
    };
    for (int n : {42, 43, 44, 48, 49, 71, 75, 80}) {
        // The red picture lies 3 further on for buckets and 10 further on for digits: 42 pairs
        // with 45, 49 with 52, and 80 with 90.
        const int red_twin = n + (n < 48 ? 3 : n < 71 ? 3 : 10);
        Picture blue = image(n), red = image(red_twin);
        EXPECT_GT(count(blue, blues), 0) << n;
        EXPECT_EQ(count(blue, reds), 0) << n;
        EXPECT_GT(count(red, reds), 0) << red_twin;
        EXPECT_EQ(count(red, blues), 0) << red_twin;
    }
}

TEST_F(Sprites, BlackPaintReadsOnTheLawn) {
    // The weights add up to 10, so white gives 2550. Both sides of the comparison use this scale,
    // so it is not divided out.
    auto luminance = [](Rgb c) {
        return 3 * assetgen::red_of(c) + 6 * assetgen::green_of(c) + assetgen::blue_of(c);
    };
    Picture black = image(97), bg = image(41);
    long paint = 0, lawn = 0;
    for (Rgb c : black.px)
        paint += luminance(c);
    // One row of 64 pixels stands for the lawn. The paint's mean must be under half of the lawn's:
    // plain 0x2E6B1F gives 811, so the paint could average 405 at most.
    for (int x = 100; x < 164; ++x)
        lawn += luminance(bg.at(x, 250));
    EXPECT_LT(paint / static_cast<long>(black.px.size()) * 2, lawn / 64);
}

TEST_F(Sprites, TwoRunsWriteTheSameBytes) {
    const std::string again = make_temp_dir();
    ASSERT_FALSE(again.empty());
    ASSERT_TRUE(assetgen::write_sprites(PYRRHEX_SOURCE_DATA, again));
    const std::set<std::string> files = files_under(root);
    EXPECT_EQ(files, files_under(again));
    std::set<std::string> expected = {pyrrhex::icon_name};
    // The set folds the shared bucket names together, so 54 image numbers and the icon make 53
    // files. A file too many fails the comparison just as a missing one does.
    for (int n = 41; n <= 98; ++n)
        if (n <= 91 || n >= 96) expected.insert(pyrrhex::image_names[n]);
    EXPECT_EQ(files, expected);
    for (const std::string& f : files)
        EXPECT_EQ(read_bytes(root + f), read_bytes(again + f)) << f;
    fs::remove_all(again);
}

TEST_F(Sprites, ContactSheetShowsMissingPicturesAsRedBoxes) {
    // Only this helper's pictures are in root: the lettering's are missing there.
    const std::string sheet_path = root + "sheet.png";
    ASSERT_TRUE(assetgen::write_contact_sheet(root, sheet_path));
    Picture sheet;
    ASSERT_TRUE(assetgen::read_png(sheet_path, sheet));
    // The sheet must not stay in root, because TwoRunsWriteTheSameBytes lists that directory and
    // would find a file it does not expect.
    fs::remove(sheet_path);
    EXPECT_GE(sheet.w, 640);
    int red = 0, background_green = 0;
    for (Rgb c : sheet.px) {
        red += c == 0xE01010;
        background_green += c == 0x2E6B1F;
    }
    EXPECT_GT(red, 0) << "the lettering pictures are missing and must show";
    // The background has 307200 pixels, so this asks for about a sixth of that number in this one
    // green.
    EXPECT_GT(background_green, 50000) << "the playfield background is on the sheet";
}

// Over the whole table as the build generated it (every helper's pictures): an opaque
// pixel must never fold onto the transparent colour in 16 bits.
TEST(GeneratedTree, NoOpaquePixelTurnsTransparent) {
    std::set<std::string> seen;
    // The extra step, n equal to num_images, stands for the icon, which has no number in the
    // table.
    for (int n = 0; n <= pyrrhex::num_images; ++n) {
        const std::string rel =
            n < pyrrhex::num_images ? pyrrhex::image_names[n] : pyrrhex::icon_name;
        if (!seen.insert(rel).second) continue;
        Picture pic;
        ASSERT_TRUE(assetgen::read_png(std::string(PYRRHEX_TEST_DATA) + rel, pic)) << rel;
        int bad = 0;
        // The transparent colour folds onto white itself, so it is exempted first; what is counted
        // are drawn pixels that would vanish with it.
        for (Rgb c : pic.px)
            bad += c != assetgen::transparent && assetgen::quantizes_to_white(c);
        EXPECT_EQ(bad, 0) << rel << " has near-white opaque pixels";
    }
    EXPECT_EQ(seen.size(), 100u); // 101 images, two pairs sharing a file, and the icon
}

} // namespace
