// SPDX-License-Identifier: MIT
// The game's own sound, on the generated data tree: the whole program from its start, on
// the virtual clock and SDL's unpaced disk audio, opens its title with the title piece
// exactly as the piece sounds loaded alone, and every effect, played by the mixer with all
// the other assets loaded, is its WAV file at the effects' volume.
#include "app/app.h"
#include "harness.h"
#include "media/asset_names.h"
#include "media/assets.h"
#include "media/sound.h"
#include "mixer_recorder.h"
#include "settings/settings.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace pyrrhex {
namespace {

using mixer_record::compare;
using mixer_record::Comparison;
using mixer_record::describe;
using mixer_record::record_music;
using mixer_record::Recorder;
using mixer_record::Recording;

const std::string tree = PYRRHEX_TEST_DATA;

// The opening seconds of the title, where a piece that lost its voices fell silent.
constexpr double title_seconds = 6.0;
constexpr int rate = 22050;

TEST(GameSound, TheTitleOpensWithItsPieceAsThePieceSoundsAlone) {
    test::TempDir home;
    setenv("HOME", home.path.c_str(), 1);
    setenv("PYRRHEX_DATA", tree.c_str(), 1);
    mixer_record::use_unpaced_disk_audio();
    const std::size_t frames = static_cast<std::size_t>(title_seconds * rate);
    std::vector<std::int16_t> heard;
    {
        Recorder recorder; // made before the game opens its mixer
        test::VirtualLoopSeam seam;
        bool left = false;
        // The title waits between its looks at the keys; once the opening is recorded,
        // Escape leaves the game.
        seam.on_delay = [&](Uint32) {
            if (left) return;
            left = true;
            EXPECT_TRUE(recorder.wait_for(frames)) << "the title music did not play";
            seam.at(seam.now, test::key_down(SDLK_ESCAPE));
            seam.at(seam.now, test::key_up(SDLK_ESCAPE));
        };
        char name[] = "pyrrhex";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(pyrrhex_main(1, argv), 0);
        heard = recorder.take(frames);
    }
    mixer_record::restore_dummy_audio();
    ASSERT_EQ(heard.size(), frames * 2);

    // Alone, at the music volume the game plays at (its default setting).
    set_default_options();
    const Recording alone =
        record_music({tree + title_music_name}, 0, title_seconds, music_volume * 16);
    ASSERT_EQ(alone.failure, "");
    ASSERT_EQ(alone.rate, rate);
    const Comparison c = compare(heard, alone.frames, rate);
    EXPECT_EQ(c.silent_where_sound, 0) << describe(c);
    EXPECT_EQ(c.differing_samples, 0) << describe(c);
}

// A WAV file's frames, as its 16-bit samples.
std::vector<std::int16_t> read_wav(const std::string& path, int* channels, int* wav_rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return {};
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames * info.channels));
    sf_read_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
    *channels = info.channels;
    *wav_rate = info.samplerate;
    return samples;
}

TEST(GameSound, EveryEffectWithAllAssetsLoadedIsItsWavFile) {
    test::TempDir home;
    setenv("HOME", home.path.c_str(), 1);
    setenv("PYRRHEX_DATA", tree.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    mixer_record::use_unpaced_disk_audio();
    use_sound = 1;
    use_fullscreen = 0;
    set_default_options();
    setup(); // every picture, sound and piece of music of the tree
    set_effects_volume(effects_volume);
    set_music_volume(music_volume);
    ASSERT_EQ(use_sound, 1);
    const int volume = effects_volume * 16; // as the mixer scales a sample: s * v / 128

    for (int s = 0; s < num_sounds; ++s) {
        SCOPED_TRACE(sound_names[s]);
        int channels = 0, wav_rate = 0;
        const std::vector<std::int16_t> wav = read_wav(tree + sound_names[s], &channels, &wav_rate);
        ASSERT_FALSE(wav.empty());
        ASSERT_EQ(channels, 1);
        ASSERT_EQ(wav_rate, rate);
        // The sound and a tail of 50 ms, which must be silent.
        const std::size_t tail = rate / 20, frames = wav.size() + tail;
        std::vector<std::int16_t> heard;
        {
            Recorder recorder;
            playsound(s, s % 4 - 1); // the channels the game uses, and the first free one
            ASSERT_TRUE(recorder.wait_for(frames));
            heard = recorder.take(frames);
        }
        int worst = 0, worst_at = -1;
        for (std::size_t i = 0; i < frames; ++i) {
            const int want = i < wav.size() ? wav[i] * volume / 128 : 0;
            for (int side = 0; side < 2; ++side) {
                const int off = std::abs(heard[2 * i + side] - want);
                if (off > worst) worst = off, worst_at = static_cast<int>(i);
            }
        }
        // The mixer widens mono to stereo through floats: a step of 1 either way.
        EXPECT_LE(worst, 1) << "frame " << worst_at << " of " << wav.size();
        stop_effects();
    }
    pyrrhex_shutdown();
    mixer_record::restore_dummy_audio();
}

} // namespace
} // namespace pyrrhex
