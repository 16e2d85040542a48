// SPDX-License-Identifier: MIT
// Test helpers for tracker modules: render a module with the independent players
// (openmpt123, xmp) and with SDL_mixer, and measure what comes out (level, length, pitch).
#include "module_probe.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace probe {

namespace {

// Passed to both players on the command line. Measurements use Audio::rate instead, which
// read_mono takes from the file the player wrote.
constexpr int render_rate = 22050;

// A file that cannot be opened gives "", the same as an empty one, so callers can quote the result
// in a message without checking first.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// Runs a shell command with its output and errors going to files in dir; returns the
// command's exit status, or -1 when it did not end normally.
int run(const std::string& command, const std::string& dir, std::string* errors) {
    // Both file names are fixed, so a second run in the same dir overwrites the first one's
    // output. Read what you need before running again.
    const std::string err = dir + "stderr.txt";
    // With input from /dev/null a player that reads the keyboard gets end of file rather than
    // waiting on the terminal.
    const int status = std::system(
        (command + " >" + quoted(dir + "stdout.txt") + " 2>" + quoted(err) + " </dev/null")
            .c_str());
    if (errors) *errors = read_text(err);
    // std::system returns a wait status, not the exit code, so it has to be unpacked before it is
    // compared or printed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Without a newline, find gives npos and substr returns the whole text, so one unterminated line
// or "" also works.
std::string first_line(const std::string& text) {
    const std::size_t end = text.find('\n');
    return text.substr(0, end);
}

// Mixes every channel of a sound file down to mono.
bool read_mono(const std::string& path, Audio& audio, std::string* failure) {
    // libsndfile wants the struct zeroed before opening for reading, since it looks at the format
    // field.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        *failure = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * info.channels);
    // Counts frames, not single values, and may return fewer than the header promised. Sizing the
    // result by this count keeps a short file from ending in made-up silence.
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    audio.rate = info.samplerate;
    audio.samples.assign(static_cast<std::size_t>(got), 0.0f);
    for (std::size_t i = 0; i < audio.samples.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c)
            sum += frames[i * info.channels + c];
        // The mean rather than the sum keeps the result within the input's range: channels at 0.8
        // and 0.6 give 0.7, not 1.4.
        audio.samples[i] = sum / static_cast<float>(info.channels);
    }
    return true;
}

// The players share no option syntax, but both are asked for one channel at render_rate, so their
// results can be measured alike.
std::string player_command(Player player, const std::string& tool, const std::string& module,
                           const std::string& wav) {
    const std::string rate = std::to_string(render_rate);
    if (player == Player::openmpt)
        return quoted(tool) + " --batch --quiet --no-float --samplerate " + rate +
               " --channels 1 --force -o " + quoted(wav) + " -- " + quoted(module);
    return quoted(tool) + " --quiet --norc --nocmd --mono --frequency " + rate + " -o " +
           quoted(wav) + " " + quoted(module);
}

} // namespace

// The name doubles as the program name that render looks up on PATH, so it must match the
// executable.
const char* player_name(Player player) {
    return player == Player::openmpt ? "openmpt123" : "xmp";
}

std::string find_tool(const std::string& name) {
    const char* path = std::getenv("PATH");
    // An unset PATH is treated as an empty one: the loop finds no folders and the result is "".
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        std::error_code ec;
        // Folders usually carry the execute bit too, hence the regular file test. Passing ec makes
        // an unreadable or missing entry count as no match instead of throwing.
        if (!dir.empty() && std::filesystem::is_regular_file(candidate, ec) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return "";
}

ScratchDir::ScratchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pyrrhex-modules-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer. On failure path stays
    // empty, which render checks and the destructor takes as nothing to remove.
    if (mkdtemp(pattern.data())) path = pattern + "/";
}

ScratchDir::~ScratchDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

bool write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

Rendering render(Player player, const std::string& module_path) {
    Rendering r;
    const std::string tool = find_tool(player_name(player));
    if (tool.empty()) {
        r.failure = std::string(player_name(player)) +
                    " is not on PATH: install it (Debian package " + player_name(player) + ")";
        return r;
    }
    // The folder goes away on return, so the samples must be copied into r before then; no path
    // into it may leave this function.
    ScratchDir dir;
    if (dir.path.empty()) {
        r.failure = "no temporary folder";
        return r;
    }
    const std::string wav = dir.path + "render.wav";
    std::string errors;
    const int status = run(player_command(player, tool, module_path, wav), dir.path, &errors);
    if (status != 0) {
        r.failure = std::string(player_name(player)) + " exited with status " +
                    std::to_string(status) + ": " + first_line(errors);
        return r;
    }
    // A player can exit with 0 and still leave no readable file, so its own first error line is
    // added to the reason.
    if (!read_mono(wav, r.audio, &r.failure)) {
        r.failure += " (" + first_line(errors) + ")";
        return r;
    }
    if (r.audio.samples.empty())
        r.failure = std::string(player_name(player)) + " rendered nothing: " + first_line(errors);
    return r;
}

Info openmpt_info(const std::string& module_path) {
    Info info;
    const std::string tool = find_tool("openmpt123");
    if (tool.empty()) {
        info.failure = "openmpt123 is not on PATH: install it (Debian package openmpt123)";
        return info;
    }
    ScratchDir dir;
    std::string errors;
    // The exit status is not used here. Whether a type was printed decides success below.
    run(quoted(tool) + " --info -- " + quoted(module_path), dir.path, &errors);
    std::istringstream lines(read_text(dir.path + "stdout.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        // rfind with position 0 is a prefix test. The dot belongs to the padding between label and
        // colon.
        if (line.rfind("Type.", 0) == 0) {
            std::istringstream fields(line.substr(line.find(':') + 1));
            fields >> info.type;
        } else if (line.rfind("Duration.", 0) == 0) {
            // mm:ss.mmm, or hh:mm:ss.mmm for very long songs
            double total = 0;
            // Each part shifts the total up by a factor of 60, which covers both layouts: 03:25.5
            // gives 3, then 3 * 60 + 25.5 = 205.5, and 1:02:03 gives 3723.
            std::stringstream parts(line.substr(line.find(':') + 1));
            std::string part;
            while (std::getline(parts, part, ':'))
                total = total * 60 + std::atof(part.c_str());
            info.seconds = total;
        }
    }
    if (info.type.empty()) info.failure = "openmpt123 cannot read it: " + first_line(errors);
    return info;
}

double rms(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    // Clamping lets callers pass an end beyond the audio. A range that is empty after it yields 0
    // instead of a division by zero.
    to = std::min(to, samples.size());
    if (from >= to) return 0.0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

double rms(const Audio& audio) {
    return rms(audio.samples, 0, audio.samples.size());
}

double clipped_fraction(const Audio& audio) {
    if (audio.samples.empty()) return 0.0;
    // Positive 16-bit full scale is 32767 / 32768, just under 1, so a test against 1.0 would miss
    // it. 0.999 catches 16-bit values from 32736 up, in either polarity.
    const auto clipped = std::count_if(audio.samples.begin(), audio.samples.end(),
                                       [](float v) { return std::fabs(v) >= 0.999f; });
    return static_cast<double>(clipped) / static_cast<double>(audio.samples.size());
}

Periods periods(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    to = std::min(to, samples.size());
    Periods p;
    float peak = 0;
    for (std::size_t i = from; i < to; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    // Silence and an empty range stop here with a count of 0.
    if (peak == 0) return p;
    // Relative to the loudest sample in the range, so the level of the tone does not matter.
    // Stretches quieter than a fifth of that peak add no crossings.
    const float hysteresis = 0.2f * peak;
    bool armed = false;
    for (std::size_t i = from + 1; i < to; ++i) {
        // A crossing counts only after the wave has dipped below the threshold since the last one.
        // With a peak of 0.5, ripple between -0.05 and 0.05 never arms it.
        if (samples[i] < -hysteresis) armed = true;
        if (armed && samples[i - 1] < 0 && samples[i] >= 0) {
            // A straight line between the two samples places the zero: from -0.1 to 0.3 it lies
            // 0.1 / 0.4 = 0.25 of a sample after i - 1.
            const double at = static_cast<double>(i - 1) +
                              -samples[i - 1] / static_cast<double>(samples[i] - samples[i - 1]);
            if (p.count == 0) p.first = at;
            p.last = at;
            ++p.count;
            armed = false;
        }
    }
    return p;
}

double frequency(const Audio& audio, double from_s, double to_s) {
    const Periods p = periods(audio.samples, static_cast<std::size_t>(from_s * audio.rate),
                              static_cast<std::size_t>(to_s * audio.rate));
    if (p.count < 2) return 0.0;
    // n crossings enclose n - 1 periods: 101 crossings spanning 5000 samples at 22050 Hz give 100
    // * 22050 / 5000 = 441 Hz.
    return (p.count - 1) * audio.rate / (p.last - p.first);
}

std::string mixer_plays(const std::string& module_path, int play_ms) {
    // SDL picks its driver during initialisation, so this must come before SDL_Init.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) < 0) return std::string("SDL_Init: ") + SDL_GetError();
    std::string failure;
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 256) < 0) {
        failure = std::string("Mix_OpenAudio: ") + Mix_GetError();
    } else {
        Mix_Music* music = Mix_LoadMUS(module_path.c_str());
        if (!music) {
            failure = std::string("Mix_LoadMUS: ") + Mix_GetError();
        } else {
            if (Mix_PlayMusic(music, 0) < 0) {
                failure = std::string("Mix_PlayMusic: ") + Mix_GetError();
            } else {
                SDL_Delay(static_cast<Uint32>(play_ms));
                if (!Mix_PlayingMusic())
                    failure = "stopped playing within " + std::to_string(play_ms) + " ms";
                Mix_HaltMusic();
            }
            // Released in reverse order of opening: the music first, while the mixer is still
            // open, then the device, then SDL.
            Mix_FreeMusic(music);
        }
        Mix_CloseAudio();
    }
    SDL_Quit();
    return failure;
}

MixerRendering mixer_render(const std::string& module_path, int wall_ms) {
    MixerRendering r;
    ScratchDir dir;
    const std::string raw = dir.path + "mixer.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1); // no pacing: mix as fast as the machine goes
    if (SDL_Init(SDL_INIT_AUDIO) < 0) {
        r.failure = std::string("SDL_Init with the disk driver: ") + SDL_GetError();
        return r;
    }
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 256) < 0) {
        r.failure = std::string("Mix_OpenAudio: ") + Mix_GetError();
    } else {
        Mix_Music* music = Mix_LoadMUS(module_path.c_str());
        if (!music) {
            r.failure = std::string("Mix_LoadMUS: ") + Mix_GetError();
        } else {
            if (Mix_PlayMusic(music, 0) < 0) {
                r.failure = std::string("Mix_PlayMusic: ") + Mix_GetError();
            } else {
                const Uint32 start = SDL_GetTicks();
                // Unsigned subtraction gives the right elapsed time even when the tick counter
                // wraps.
                while (Mix_PlayingMusic() && SDL_GetTicks() - start < static_cast<Uint32>(wall_ms))
                    SDL_Delay(10);
                // Must be read before Mix_HaltMusic, after which a song cut off by the time limit
                // would look finished too.
                r.finished = !Mix_PlayingMusic();
                Mix_HaltMusic();
            }
            Mix_FreeMusic(music);
        }
        Mix_CloseAudio();
    }
    SDL_Quit();
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Checked only after the shutdown, so a failed load or start still releases the mixer and
    // resets the environment. The raw file is read once the device is closed.
    if (!r.failure.empty()) return r;

    // Signed 16-bit little-endian stereo frames.
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Steps over the right channel's two bytes and drops an incomplete frame at the end.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const auto lo = static_cast<unsigned char>(bytes[i]);
        const auto hi = static_cast<unsigned char>(bytes[i + 1]);
        // The cast restores the sign: bytes 00 C0 make 49152, which becomes -16384 and then -0.5.
        r.left.push_back(static_cast<std::int16_t>(lo | hi << 8) / 32768.0f);
    }
    if (r.left.empty()) r.failure = "the disk audio driver wrote nothing";
    return r;
}

} // namespace probe
