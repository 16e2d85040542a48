// SPDX-License-Identifier: MIT
// Checks of the five pieces of music in the generated data tree: each is a real module in
// the format its extension names, loads and plays in SDL_mixer, renders in openmpt123 and
// in xmp with sound and without clipping, and lasts one to four minutes.
#include "media/asset_names.h"
#include "module_probe.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace probe {
// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the enum's own
// namespace; with it, a failing parameter shows the player's name.
void PrintTo(Player player, std::ostream* os) {
    *os << player_name(player);
}
} // namespace probe

namespace {

using namespace probe;

std::vector<std::string> music_names() {
    std::vector<std::string> names = {pyrrhex::title_music_name, pyrrhex::highscore_music_name};
    for (const char* name : pyrrhex::game_music_names)
        names.push_back(name);
    return names;
}

std::string path_of(const std::string& name) {
    return std::string(PYRRHEX_TEST_DATA) + name;
}

// A name without a dot comes back whole, since npos + 1 wraps to 0; it then matches no entry in
// magics and the format test fails.
std::string extension(const std::string& name) {
    return name.substr(name.rfind('.') + 1);
}

// Where each format keeps its signature.
struct Magic {
    const char* extension;
    std::size_t offset;
    const char* text;
};
// In a MOD the signature follows the 20-byte title, 31 sample headers of 30 bytes, two single
// bytes and 128 orders: 20 + 930 + 2 + 128 = 1080. "8CHN" admits only eight-channel MODs.
constexpr Magic magics[] = {{"mod", 1080, "8CHN"}, {"s3m", 0x2C, "SCRM"}, {"it", 0, "IMPM"}};

constexpr double shortest_seconds = 60, longest_seconds = 240;

// GoogleTest accepts only letters, digits and underscores in a parameter name, and no duplicates
// within a suite. The folder is dropped, so "a/x.it" and "b/x.it" would clash as "x_it".
std::string test_name(const std::string& name) {
    std::string out;
    for (char c : name.substr(name.rfind('/') + 1))
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

class Music : public ::testing::TestWithParam<std::string> {};

TEST_P(Music, IsAModuleOfTheFormatItsExtensionNames) {
    const std::string path = path_of(GetParam());
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " does not exist";
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    const std::string ext = extension(GetParam());
    bool known = false;
    for (const Magic& m : magics) {
        if (ext != m.extension) continue;
        known = true;
        // Has to stop the test on a short file, as the iterators below would otherwise run past
        // the end of bytes.
        ASSERT_GE(bytes.size(), m.offset + 4) << path;
        EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(m.offset),
                              bytes.begin() + static_cast<long>(m.offset) + 4),
                  m.text)
            << path;
    }
    // Without this flag an unlisted extension would skip the signature check unnoticed.
    EXPECT_TRUE(known) << "no module format has the extension ." << ext;
    const Info info = openmpt_info(path);
    ASSERT_EQ(info.failure, "") << path;
    EXPECT_EQ(info.type, ext) << path;
    EXPECT_GE(info.seconds, shortest_seconds) << path;
    EXPECT_LE(info.seconds, longest_seconds) << path;
}

TEST_P(Music, LoadsAndPlaysInSdlMixer) {
    const std::string path = path_of(GetParam());
    ASSERT_EQ(mixer_plays(path, 200), "") << path;
    // And what it plays through the disk driver is not silence.
    const MixerRendering r = mixer_render(path, 600);
    ASSERT_EQ(r.failure, "") << path;
    // No length is checked here, because the rate of these samples is unknown.
    EXPECT_GT(rms(r.left, 0, r.left.size()), 0.005) << path;
}

INSTANTIATE_TEST_SUITE_P(Tree, Music, ::testing::ValuesIn(music_names()),
                         [](const auto& info) { return test_name(info.param); });

class MusicInPlayer : public ::testing::TestWithParam<std::tuple<std::string, probe::Player>> {};

TEST_P(MusicInPlayer, RendersWithSoundForOneToFourMinutes) {
    const auto [name, player] = GetParam();
    const std::string path = path_of(name);
    const Rendering r = render(player, path);
    ASSERT_EQ(r.failure, "") << path;
    EXPECT_GE(r.audio.seconds(), shortest_seconds) << path;
    // The rendered length gets a second more than the reported one: 240.6 s passes here but fails
    // in the format test.
    EXPECT_LE(r.audio.seconds(), longest_seconds + 1) << path;
    EXPECT_GT(rms(r.audio), 0.01) << path;
    // At 22050 Hz a 60 s piece has 1,323,000 samples, so fewer than 1,323 may reach full scale.
    EXPECT_LT(clipped_fraction(r.audio), 0.001) << path << " clips";
}

// Pairs each piece with both players; the suffix keeps the two names for one piece distinct.
INSTANTIATE_TEST_SUITE_P(Tree, MusicInPlayer,
                         ::testing::Combine(::testing::ValuesIn(music_names()),
                                            ::testing::Values(probe::Player::openmpt,
                                                              probe::Player::xmp)),
                         [](const auto& info) {
                             return test_name(std::get<0>(info.param)) + "_" +
                                    (std::get<1>(info.param) == probe::Player::openmpt ? "openmpt"
                                                                                       : "xmp");
                         });

} // namespace
