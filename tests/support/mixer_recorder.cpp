// SPDX-License-Identifier: MIT
// The mixer's output recorded through its post-mix hook, and two records compared.
#include "mixer_recorder.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mixer_record {

namespace {

bool recording_started = false;

// Where the disk driver writes: a pipe of the recorder's own that a thread drains. SDL 2.32
// refuses /dev/null ("not a regular file or pipe"), and a regular file would grow as fast
// as the unpaced mixer runs; a full pipe only holds the mixer until the thread reads again.
struct DiskSink {
    std::string dir;
    std::string path;
    int fd = -1;
    std::atomic<bool> stop{false};
    std::thread drain;
};
DiskSink* sink = nullptr;

void close_sink() {
    if (!sink) return;
    sink->stop = true;
    if (sink->drain.joinable()) sink->drain.join();
    if (sink->fd >= 0) close(sink->fd);
    unlink(sink->path.c_str());
    rmdir(sink->dir.c_str());
    delete sink;
    sink = nullptr;
}

// Opens the pipe's reading end without waiting for a writer, so that the driver's open for
// writing never blocks and a mixer that never opens leaves nothing waiting.
bool open_sink() {
    close_sink();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pyrrhex-mixer-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return false;
    sink = new DiskSink;
    sink->dir = name.data();
    sink->path = sink->dir + "/output";
    if (mkfifo(sink->path.c_str(), 0600) != 0 ||
        (sink->fd = open(sink->path.c_str(), O_RDONLY | O_NONBLOCK)) < 0) {
        close_sink();
        return false;
    }
    sink->drain = std::thread([fd = sink->fd, stop = &sink->stop] {
        char buffer[65536];
        while (!*stop)
            if (read(fd, buffer, sizeof buffer) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    return true;
}
} // namespace

void use_unpaced_disk_audio() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", open_sink() ? sink->path.c_str() : "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
}

void restore_dummy_audio() {
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    close_sink();
}

// The mixer keeps its post-mix hook across a close and an open, so a recorder may be
// made before the game opens the mixer; the audio is locked only while it is open.
Recorder::Recorder() {
    const bool open = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (open) SDL_LockAudio();
    recording_started = false;
    Mix_SetPostMix(&Recorder::post_mix, this);
    if (open) SDL_UnlockAudio();
}

Recorder::~Recorder() {
    const bool open = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (open) SDL_LockAudio();
    Mix_SetPostMix(nullptr, nullptr);
    if (open) SDL_UnlockAudio();
}

void Recorder::post_mix(void* self, Uint8* stream, int len) {
    // Called by the mixer's callback with the audio locked. A piece or an effect starts at
    // a buffer's start, so the first buffer mixed while one plays begins with its first
    // sample.
    if (!recording_started && !Mix_PlayingMusic() && Mix_Playing(-1) == 0) return;
    recording_started = true;
    auto* recorder = static_cast<Recorder*>(self);
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    recorder->samples_.insert(recorder->samples_.end(), samples,
                              samples + len / static_cast<int>(sizeof(std::int16_t)));
}

std::size_t Recorder::frames() {
    SDL_LockAudio();
    const std::size_t n = samples_.size() / 2;
    SDL_UnlockAudio();
    return n;
}

bool Recorder::wait_for(std::size_t count, Uint32 wall_ms) {
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        SDL_LockAudio();
        const std::size_t have = samples_.size() / 2;
        SDL_UnlockAudio();
        if (have >= count) return true;
        if (SDL_GetTicks() - start > wall_ms) return false;
        SDL_Delay(2);
    }
}

std::vector<std::int16_t> Recorder::take(std::size_t count) {
    SDL_LockAudio();
    std::vector<std::int16_t> out(
        samples_.begin(),
        samples_.begin() + static_cast<std::ptrdiff_t>(std::min(samples_.size(), count * 2)));
    SDL_UnlockAudio();
    return out;
}

Recording record_music(const std::vector<std::string>& load, std::size_t play, double seconds,
                       int volume) {
    Recording r;
    use_unpaced_disk_audio();
    if (SDL_Init(SDL_INIT_AUDIO) < 0) {
        r.failure = std::string("SDL_Init with the disk driver: ") + SDL_GetError();
        restore_dummy_audio();
        return r;
    }
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 256) < 0) {
        r.failure = std::string("Mix_OpenAudio: ") + Mix_GetError();
    } else {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        r.rate = rate;
        std::vector<Mix_Music*> loaded;
        for (const std::string& path : load) {
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            if (!music && r.failure.empty())
                r.failure = "Mix_LoadMUS " + path + ": " + Mix_GetError();
            loaded.push_back(music);
        }
        if (format != AUDIO_S16LSB || channels != 2) r.failure = "the mixer is not 16-bit stereo";
        if (r.failure.empty() && play < loaded.size()) {
            const std::size_t count = static_cast<std::size_t>(seconds * rate);
            Recorder recorder;
            Mix_VolumeMusic(volume);
            if (Mix_PlayMusic(loaded[play], 0) < 0) {
                r.failure = std::string("Mix_PlayMusic: ") + Mix_GetError();
            } else {
                if (!recorder.wait_for(count))
                    r.failure = "the music gave only " + std::to_string(recorder.frames()) +
                                " frames of " + std::to_string(count);
                r.frames = recorder.take(count);
                Mix_HaltMusic();
            }
        }
        for (Mix_Music* music : loaded)
            if (music) Mix_FreeMusic(music);
        Mix_CloseAudio();
    }
    SDL_Quit();
    restore_dummy_audio();
    return r;
}

Comparison compare(const std::vector<std::int16_t>& record,
                   const std::vector<std::int16_t>& reference, int rate) {
    Comparison c;
    const std::size_t n = std::min(record.size(), reference.size());
    const std::size_t block = static_cast<std::size_t>(rate / 10) * 2; // stereo samples
    for (std::size_t start = 0; block > 0 && start + block <= n; start += block) {
        double diff = 0;
        bool record_silent = true, reference_silent = true;
        for (std::size_t i = start; i < start + block; ++i) {
            const double d = (record[i] - reference[i]) / 32768.0;
            diff += d * d;
            if (record[i] != reference[i]) ++c.differing_samples;
            record_silent = record_silent && record[i] == 0;
            reference_silent = reference_silent && reference[i] == 0;
        }
        c.worst_block_diff = std::max(c.worst_block_diff, std::sqrt(diff / block));
        if (record_silent && !reference_silent) {
            if (c.first_silent_block < 0) c.first_silent_block = c.blocks;
            ++c.silent_where_sound;
        }
        ++c.blocks;
    }
    return c;
}

std::string describe(const Comparison& c) {
    std::ostringstream out;
    out << c.blocks << " blocks of 100 ms: " << c.differing_samples
        << " samples differ, the worst block's difference " << c.worst_block_diff
        << " of full scale (RMS), " << c.silent_where_sound
        << " blocks silent where the piece alone sounds";
    if (c.first_silent_block >= 0) out << ", the first at " << c.first_silent_block * 100 << " ms";
    return out.str();
}

} // namespace mixer_record
