// SPDX-License-Identifier: MIT
// The five pieces of music as the game loads them: each played after all five are loaded in
// the game's order, and after any one other piece, sounds sample for sample as the piece
// loaded alone. The tracker player under the mixer keeps state from one loaded module to
// the next; a piece that leans on it loses notes in context.
#include "media/asset_names.h"
#include "mixer_recorder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

using mixer_record::compare;
using mixer_record::Comparison;
using mixer_record::describe;
using mixer_record::record_music;
using mixer_record::Recording;

// In the game's load order: title, name entry, the three game tracks.
std::vector<std::string> piece_paths() {
    std::vector<std::string> paths = {pyrrhex::title_music_name, pyrrhex::highscore_music_name};
    for (const char* name : pyrrhex::game_music_names)
        paths.push_back(name);
    for (std::string& p : paths)
        p = std::string(PYRRHEX_TEST_DATA) + p;
    return paths;
}

std::string test_name(const std::string& path) {
    std::string out;
    for (char c : path.substr(path.rfind('/') + 1))
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

double rms(const std::vector<std::int16_t>& frames) {
    double sum = 0;
    for (std::int16_t s : frames)
        sum += (s / 32768.0) * (s / 32768.0);
    return frames.empty() ? 0 : std::sqrt(sum / static_cast<double>(frames.size()));
}

// The opening seconds, where a lost voice shows first in the title piece.
constexpr double opening_seconds = 8.0;

void expect_same(const Recording& in_context, const Recording& alone, const std::string& what) {
    ASSERT_EQ(alone.failure, "") << what;
    ASSERT_EQ(in_context.failure, "") << what;
    ASSERT_GT(rms(alone.frames), 0.01) << what << ": the piece alone is nearly silent";
    ASSERT_EQ(in_context.frames.size(), alone.frames.size()) << what;
    const Comparison c = compare(in_context.frames, alone.frames, alone.rate);
    // Sample for sample, and first of all no span of silence where the piece alone sounds.
    EXPECT_EQ(c.silent_where_sound, 0) << what << ": " << describe(c);
    EXPECT_EQ(c.differing_samples, 0) << what << ": " << describe(c);
}

class PieceInContext : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PieceInContext, AfterAllFiveInTheGamesOrderSoundsAsAlone) {
    const std::vector<std::string> paths = piece_paths();
    const std::size_t piece = GetParam();
    const Recording alone = record_music({paths[piece]}, 0, opening_seconds);
    const Recording in_context = record_music(paths, piece, opening_seconds);
    expect_same(in_context, alone, paths[piece] + " after all five");
}

TEST_P(PieceInContext, AfterAnyOneOtherPieceSoundsAsAlone) {
    const std::vector<std::string> paths = piece_paths();
    const std::size_t piece = GetParam();
    const Recording alone = record_music({paths[piece]}, 0, opening_seconds / 2);
    for (std::size_t other = 0; other < paths.size(); ++other) {
        if (other == piece) continue;
        const Recording after = record_music({paths[piece], paths[other]}, 0, opening_seconds / 2);
        expect_same(after, alone, paths[piece] + " loaded before " + paths[other]);
        const Recording before = record_music({paths[other], paths[piece]}, 1, opening_seconds / 2);
        expect_same(before, alone, paths[piece] + " loaded after " + paths[other]);
    }
}

INSTANTIATE_TEST_SUITE_P(Tree, PieceInContext, ::testing::Range<std::size_t>(0, 5),
                         [](const auto& info) { return test_name(piece_paths()[info.param]); });

} // namespace
