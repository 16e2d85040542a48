// SPDX-License-Identifier: MIT
// The game's five pieces in three players: each piece as the game's player (SDL_mixer over
// libmikmod) plays it, alone and after all five are loaded in the game's order, and as
// openmpt123 and xmp render it. Per piece: how the piece in context differs from the piece
// alone, and beside each other player the correlation of the loudness over time (50 ms
// windows, aligned to within 5 ms) and the level. Our player renders at full music volume,
// the other two at their own defaults. A figure, not a gate.
// Usage: music_players DATA_DIR [DUMP_DIR]   (DATA_DIR holds music/; DUMP_DIR, when given,
//   receives our rendering of each piece alone as NAME.raw, 16-bit stereo at 22050 Hz)
#include "media/asset_names.h"
#include "mixer_recorder.h"
#include "module_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double step_s = 0.005;
constexpr int steps_per_window = 10; // 50 ms
constexpr int max_lag_steps = 20;    // 100 ms either way
constexpr double segment_s = 2.0;    // the stretch the worst agreement is looked for in
// SDL_mixer plays every module at libmikmod's output volume 96 of 128 (md_volume), beneath
// the music volume the game sets: what our player's level owes to that and not to the piece.
const double player_volume_db = 20 * std::log10(96.0 / 128.0);

// The mean square of every 5 ms, each step ending at the sample nearest its exact time.
std::vector<double> power_steps(const std::vector<float>& mono, int rate) {
    std::vector<double> out;
    double sum = 0;
    std::size_t start = 0, end = static_cast<std::size_t>(std::lround(rate * step_s));
    for (std::size_t i = 0; end <= mono.size(); ++i) {
        sum += static_cast<double>(mono[i]) * mono[i];
        if (i + 1 == end) {
            out.push_back(sum / static_cast<double>(end - start));
            sum = 0;
            start = end;
            end = static_cast<std::size_t>(std::lround(rate * step_s * (out.size() + 1)));
        }
    }
    return out;
}

// Loudness (RMS) of count windows starting at step from.
std::vector<double> windows(const std::vector<double>& steps, std::size_t from, std::size_t count) {
    std::vector<double> out(count);
    for (std::size_t k = 0; k < count; ++k) {
        double sum = 0;
        for (int s = 0; s < steps_per_window; ++s)
            sum += steps[from + k * steps_per_window + static_cast<std::size_t>(s)];
        out[k] = std::sqrt(sum / steps_per_window);
    }
    return out;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b, std::size_t from,
                   std::size_t count) {
    double ma = 0, mb = 0;
    for (std::size_t i = from; i < from + count; ++i)
        ma += a[i], mb += b[i];
    ma /= static_cast<double>(count);
    mb /= static_cast<double>(count);
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

double db(const std::vector<double>& loudness) {
    double sum = 0;
    for (double x : loudness)
        sum += x * x;
    return 10 * std::log10(std::max(1e-20, sum / static_cast<double>(loudness.size())));
}

struct Agreement {
    double r = -2;
    double lag_ms = 0;
    double level_ours = 0, level_other = 0;
    double worst_r = 2, worst_at_s = 0; // the 2 s stretch that agrees least
};

// Ours beside the other, the other shifted by up to 100 ms for the best correlation.
Agreement agree(const std::vector<double>& ours, const std::vector<double>& other) {
    Agreement best;
    const std::size_t span = std::min(ours.size(), other.size()) - 2 * max_lag_steps;
    const std::size_t count = span / steps_per_window;
    const std::vector<double> a = windows(ours, max_lag_steps, count);
    for (int lag = -max_lag_steps; lag <= max_lag_steps; ++lag) {
        const std::vector<double> b =
            windows(other, static_cast<std::size_t>(max_lag_steps + lag), count);
        const double r = correlation(a, b, 0, count);
        if (r <= best.r) continue;
        best.r = r;
        best.lag_ms = lag * step_s * 1000;
        best.level_ours = db(a);
        best.level_other = db(b);
        const std::size_t per_segment = static_cast<std::size_t>(segment_s / (step_s * 10));
        best.worst_r = 2;
        for (std::size_t s = 0; s + per_segment <= count; s += per_segment) {
            const double rs = correlation(a, b, s, per_segment);
            if (rs < best.worst_r) {
                best.worst_r = rs;
                best.worst_at_s = static_cast<double>(s) * step_s * 10 + max_lag_steps * step_s;
            }
        }
    }
    return best;
}

std::vector<float> mono_of(const std::vector<std::int16_t>& stereo) {
    std::vector<float> out(stereo.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (stereo[2 * i] + stereo[2 * i + 1]) / 2.0f / 32768.0f;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: music_players DATA_DIR [DUMP_DIR]\n");
        return 2;
    }
    std::string data = argv[1];
    if (data.back() != '/') data += '/';
    std::vector<std::string> paths = {data + pyrrhex::title_music_name,
                                      data + pyrrhex::highscore_music_name};
    for (const char* name : pyrrhex::game_music_names)
        paths.push_back(data + name);

    std::printf("The five pieces: our player (SDL_mixer, libmikmod) alone and in context, and "
                "beside openmpt123 and xmp\n");
    for (std::size_t p = 0; p < paths.size(); ++p) {
        const std::string name = paths[p].substr(paths[p].rfind('/') + 1);
        const probe::Info info = probe::openmpt_info(paths[p]);
        if (!info.failure.empty()) {
            std::printf("%s: %s\n", name.c_str(), info.failure.c_str());
            return 1;
        }
        const double seconds = std::min(info.seconds, 240.0);
        const mixer_record::Recording alone = mixer_record::record_music({paths[p]}, 0, seconds);
        const mixer_record::Recording in_context = mixer_record::record_music(paths, p, 10.0);
        if (!alone.failure.empty() || !in_context.failure.empty()) {
            std::printf("%s: %s%s\n", name.c_str(), alone.failure.c_str(),
                        in_context.failure.c_str());
            return 1;
        }
        const mixer_record::Comparison c =
            mixer_record::compare(in_context.frames, alone.frames, alone.rate);
        std::printf("%s (%.0f s): in context beside alone, the first 10 s: %d samples differ, "
                    "%d of %d blocks of 100 ms silent where alone sounds\n",
                    name.c_str(), seconds, c.differing_samples, c.silent_where_sound, c.blocks);
        if (argc == 3) {
            std::ofstream dump(std::string(argv[2]) + "/" + name + ".raw", std::ios::binary);
            dump.write(reinterpret_cast<const char*>(alone.frames.data()),
                       static_cast<std::streamsize>(alone.frames.size() * 2));
        }
        const std::vector<double> ours = power_steps(mono_of(alone.frames), alone.rate);
        for (probe::Player player : {probe::Player::openmpt, probe::Player::xmp}) {
            const probe::Rendering r = probe::render(player, paths[p]);
            if (!r.failure.empty()) {
                std::printf("  %s: %s\n", probe::player_name(player), r.failure.c_str());
                continue;
            }
            const Agreement a = agree(ours, power_steps(r.audio.samples, r.audio.rate));
            const double difference = a.level_ours - a.level_other;
            std::printf("  beside %-10s loudness correlation %.3f (aligned %+.0f ms), level "
                        "%.1f dBFS beside %.1f dBFS (%+.1f dB, %+.1f dB with the mixer's "
                        "player volume allowed for); least alike: %.3f over the 2 s from %.0f s\n",
                        probe::player_name(player), a.r, a.lag_ms, a.level_ours, a.level_other,
                        difference, difference - player_volume_db, a.worst_r, a.worst_at_s);
        }
    }
    return 0;
}
