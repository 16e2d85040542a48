// SPDX-License-Identifier: MIT
// The game's five pieces: each fits its format, plays one to four minutes, has enough
// distinct patterns, and comes out the same, byte for byte, on every run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "assetgen.h"
#include "music/pieces.h"

namespace assetgen {
namespace {

// Loads each piece listed in piece_files and checks the Song it yields in memory: format limits,
// playing time, variety, and looped notes that are left ringing. MusicPiece's SetUp parses the
// piece before each of these checks, so their bodies only read the result. The two plain tests at
// the end work on disk instead: one writes the whole set of pieces twice and compares the bytes,
// the other feeds small generated piece texts to load_piece and checks which it accepts. Relative
// paths are appended directly to source_data, so it has to end with a separator.
const std::string source_data = PYRRHEX_SOURCE_DATA;

} // namespace

// Names a piece in test messages by its source file.
void PrintTo(const PieceFile& pf, std::ostream* os) {
    *os << pf.source;
}

namespace {

class MusicPiece : public ::testing::TestWithParam<PieceFile> {
  protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use piece
        // without checking that it loaded.
        ASSERT_TRUE(load_piece(source_data, GetParam(), &piece, &error)) << error;
    }
    Piece piece;
};

TEST_P(MusicPiece, FitsItsFormat) {
    const Song& s = piece.song;
    const PieceLimits lim = limits_of(piece.format);
    // This is an exact count, not just an upper bound: a MOD piece with fewer than 4 channels
    // fails too.
    if (piece.format == ModuleFormat::mod) {
        EXPECT_EQ(s.channels, 4);
    }
    EXPECT_LE(s.channels, lim.max_channels);
    ASSERT_FALSE(s.samples.empty());
    EXPECT_LE(static_cast<int>(s.samples.size()), lim.max_samples);
    for (const Sample& smp : s.samples) {
        EXPECT_FALSE(smp.pcm.empty()) << smp.name;
        EXPECT_LE(smp.pcm.size(), lim.max_sample_length) << smp.name;
        EXPECT_LE(smp.name.size(), 22u);
        int peak = 0;
        for (std::int16_t v : smp.pcm)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        // Cut to 8 bits, a peak of 30000 is about 117 out of 127, so nearly the whole range is
        // used.
        EXPECT_GT(peak, 30000) << smp.name << " is too quiet for an 8-bit sample";
        // Equal bounds mean a one-shot. loop_end is exclusive, so it may equal the sample's
        // length.
        if (smp.loop_end > smp.loop_start) {
            EXPECT_LE(static_cast<std::size_t>(smp.loop_end), smp.pcm.size()) << smp.name;
            EXPECT_EQ(smp.loop_start % 2, 0) << smp.name;
            EXPECT_EQ(smp.loop_end % 2, 0) << smp.name;
            // A clean wrap: the step from the loop's last sample back to its first is no
            // larger than the largest step inside the loop.
            int inner = 0;
            // Starting one past loop_start keeps i - 1 inside the loop. For a loop from 0 to 64
            // this measures 63 steps, and the check below compares them with the step from frame
            // 63 back to frame 0.
            for (int i = smp.loop_start + 1; i < smp.loop_end; ++i)
                inner = std::max(inner, std::abs(smp.pcm[i] - smp.pcm[i - 1]));
            EXPECT_LE(std::abs(smp.pcm[smp.loop_start] - smp.pcm[smp.loop_end - 1]), inner)
                << smp.name;
        }
    }
    for (const Pattern& p : s.patterns) {
        // This has to be fatal: the cells are one flat array, row after row, and the other tests
        // index it as row * channels + channel.
        ASSERT_EQ(p.cells.size(), static_cast<std::size_t>(rows_per_pattern * s.channels));
        for (const Cell& c : p.cells) {
            if (c.note != no_note && c.note != note_off) {
                EXPECT_GE(c.note, lim.lowest_note);
                EXPECT_LE(c.note, lim.highest_note);
                EXPECT_GE(c.instrument, 1);
            }
            // Instrument numbers start at 1, so the number of samples is itself a valid
            // instrument; 0 means none and passes here.
            EXPECT_LE(c.instrument, s.samples.size());
            // A MOD cell has one effect column, and a set volume is written there as a C command,
            // so a cell with another effect can't carry a volume as well.
            if (piece.format == ModuleFormat::mod && c.effect != Effect::none) {
                EXPECT_TRUE(c.volume == no_volume && c.note != note_off);
            }
        }
    }
    // The cast turns a negative entry into a huge index, so it fails this check as well.
    for (int n : s.order)
        EXPECT_LT(static_cast<std::size_t>(n), s.patterns.size());
}

TEST_P(MusicPiece, LastsOneToFourMinutesWithEnoughDistinctPatterns) {
    const double seconds = song_seconds(piece.song);
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 240.0);
    // Patterns are compared by content and taken from the order list: identical copies count once,
    // and patterns that are never played don't count.
    std::set<std::vector<std::uint8_t>> distinct;
    for (int n : piece.song.order) {
        std::vector<std::uint8_t> key;
        for (const Cell& c : piece.song.patterns[static_cast<std::size_t>(n)].cells)
            key.insert(key.end(), {c.note, c.instrument, c.volume,
                                   static_cast<std::uint8_t>(c.effect), c.param});
        distinct.insert(key);
    }
    EXPECT_GE(distinct.size(), 6u);
}

TEST_P(MusicPiece, EveryChannelPlaysAndVaries) {
    // Each channel sounds somewhere, and no channel repeats one pattern's worth of notes
    // all through the piece.
    const Song& s = piece.song;
    for (int ch = 0; ch < s.channels; ++ch) {
        std::set<std::vector<std::uint8_t>> lines;
        int notes = 0;
        for (int n : s.order) {
            std::vector<std::uint8_t> line;
            for (int row = 0; row < rows_per_pattern; ++row) {
                const Cell& c = s.patterns[static_cast<std::size_t>(n)]
                                    .cells[static_cast<std::size_t>(row) * s.channels + ch];
                // Only the notes go into the line, so a change of instrument, volume or effect
                // alone doesn't count as variety.
                line.push_back(c.note);
                // This relies on note_off and no_note both lying above the real notes.
                notes += c.note < note_off;
            }
            lines.insert(line);
        }
        EXPECT_GT(notes, 0) << "channel " << ch + 1;
        EXPECT_GE(lines.size(), 3u) << "channel " << ch + 1;
    }
}

TEST_P(MusicPiece, NoLoopedNoteHangsThroughASilentPattern) {
    // A looped sample sounds until something stops it: a channel that rests for a whole
    // pattern must have ended its last looped note first.
    const Song& s = piece.song;
    for (int ch = 0; ch < s.channels; ++ch) {
        // The state carries over from one order position to the next, because a looped note rings
        // on across pattern boundaries.
        bool sounding = false;
        for (std::size_t pos = 0; pos < s.order.size(); ++pos) {
            const Pattern& p = s.patterns[static_cast<std::size_t>(s.order[pos])];
            // The whole pattern is scanned before sounding is updated, so the check sees the state
            // on entry. A note_off counts as an entry here, so a pattern that ends the held note
            // passes.
            bool any_note = false;
            for (int row = 0; row < rows_per_pattern; ++row)
                any_note |=
                    p.cells[static_cast<std::size_t>(row) * s.channels + ch].note != no_note;
            EXPECT_FALSE(sounding && !any_note)
                << "channel " << ch + 1 << " holds a looped note through order " << pos;
            for (int row = 0; row < rows_per_pattern; ++row) {
                const Cell& c = p.cells[static_cast<std::size_t>(row) * s.channels + ch];
                // Stops are tested first, so a looped note started at volume 0 or with a note cut
                // counts as ended.
                if (c.note == note_off || c.volume == 0 || c.effect == Effect::note_cut)
                    sounding = false;
                else if (c.note != no_note && c.instrument > 0) {
                    const Sample& smp = s.samples[c.instrument - 1u];
                    // A one-shot replaces the looped note on its channel and so clears the flag.
                    sounding = smp.loop_end > smp.loop_start;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Music, MusicPiece, ::testing::ValuesIn(piece_files),
                         [](const ::testing::TestParamInfo<PieceFile>& info) {
                             std::string name = info.param.source;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the extension is dropped and dashes are replaced:
                             // "a-b.txt" becomes "a_b".
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(MusicFiles, TwoRunsWriteTheSameBytes) {
    namespace fs = std::filesystem;
    const fs::path base =
        fs::temp_directory_path() /
        ("pyrrhex-music-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(static_cast<long>(::getpid())));
    const std::string first = (base / "a").string() + "/", second = (base / "b").string() + "/";
    ASSERT_TRUE(write_music(source_data, first));
    ASSERT_TRUE(write_music(source_data, second));
    std::string a, b;
    for (const PieceFile& pf : piece_files) {
        ASSERT_TRUE(read_text(first + pf.output, &a)) << pf.output;
        ASSERT_TRUE(read_text(second + pf.output, &b)) << pf.output;
        // Without a minimum size, two empty files would pass as equal.
        EXPECT_GT(a.size(), 1000u) << pf.output;
        EXPECT_TRUE(a == b) << pf.output << " differs between two runs";
    }
    fs::remove_all(base);
}

} // namespace
} // namespace assetgen

namespace assetgen {
namespace {

// An S3M or IT piece gives the player as many voices as every other module only when it
// has that many channels and its patterns use each one.
struct VoiceCase {
    const char* what;
    const char* format;
    int channels;
    int used; // channels 1..used hold the drum
    bool loads;
};
// Both conditions are covered: the 12-channel IT fills all its channels and is still refused,
// while the 8-channel modules with one left empty fail on use alone.
const VoiceCase voice_cases[] = {
    {"an S3M using all its 8 channels", "s3m", 8, 8, true},
    {"an IT using all its 8 channels", "it", 8, 8, true},
    {"an S3M whose 8th channel is empty", "s3m", 8, 7, false},
    {"an IT whose 8th channel is empty", "it", 8, 7, false},
    {"an S3M of 4 channels", "s3m", 4, 4, false},
    {"an IT of 12 channels", "it", 12, 12, false},
};

TEST(MusicPieceVoices, AnS3mOrItPieceUsesEveryOneOfTheModulesVoices) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() /
                          ("pyrrhex-voices-" + std::to_string(static_cast<long>(::getpid())));
    fs::create_directories(base / "music");
    fs::copy_file(source_data + "music/instruments.txt", base / "music" / "instruments.txt",
                  fs::copy_options::overwrite_existing);
    for (const VoiceCase& vc : voice_cases) {
        SCOPED_TRACE(vc.what);
        std::string text = std::string("title Probe\nformat ") + vc.format + "\nchannels " +
                           std::to_string(vc.channels) +
                           "\ninstrument kick kick\nphrase beat\n    kick r*15\npattern a\n   ";
        for (int ch = 1; ch <= vc.used; ++ch)
            text += " " + std::to_string(ch) + ": beat*4";
        text += "\norder a\n";
        const std::string name = std::string("probe.") + vc.format;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // load_piece reads it.
        std::ofstream(base / "music" / (name + ".txt")) << text;
        // Kept in a named variable so that the c_str() pointer given to pf stays valid through the
        // load.
        const std::string source = name + ".txt";
        const PieceFile pf = {source.c_str(), "music/probe",
                              vc.format == std::string("it") ? ModuleFormat::it
                                                             : ModuleFormat::s3m};
        Piece piece;
        std::string error;
        EXPECT_EQ(load_piece(base.string() + "/", pf, &piece, &error), vc.loads) << error;
        if (!vc.loads) {
            // The message must mention the voices, or a refusal for some other reason, such as a
            // syntax error in the probe text, would pass.
            EXPECT_NE(error.find("voice"), std::string::npos) << error;
        }
    }
    fs::remove_all(base);
}

} // namespace
} // namespace assetgen
