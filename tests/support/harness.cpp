// SPDX-License-Identifier: MIT
// The test harness: virtual loop seam, fixture trees, screen pixels, runs of the binary.
#include "harness.h"
#include "media/assets.h"
#include "media/loop_seam.h"
#include "media/pads.h"
#include "platform/platform.h"

#include "app/app.h"
#include "common/png_io.h"
#include "modules/song.h"
#include "settings/settings.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pyrrhex::test {

namespace {

// The loop seam takes plain functions that carry no object, so they find the live VirtualLoopSeam
// through this pointer. It is null when there is none, and it has room for one at a time.
VirtualLoopSeam* active = nullptr;

// The clock stands still by itself. It moves when the code under test delays or polls, which makes
// a run repeat exactly.
Uint32 virtual_getticks() {
    return active->now;
}
// Returns at once, with the delay noted and added to the clock. The callback runs last, so it sees
// the time after the delay.
void virtual_delay(Uint32 ms) {
    active->delays.push_back(ms);
    active->now += ms;
    if (active->on_delay) active->on_delay(ms);
}
// Each poll first costs work_per_poll, even when no event is ready. With the clock at 95 and a
// cost of 5, an event set for 100 is handed out by this very poll.
int virtual_pollevent(SDL_Event* event) {
    active->now += active->work_per_poll;
    auto& script = active->script;
    // The script is sorted by time, so if its first entry is not yet due, none is.
    if (script.empty() || script.front().first > active->now) return 0;
    if (event) *event = script.front().second;
    script.erase(script.begin());
    return 1;
}
// The two lists grow together: entry i of pushed_at is the virtual time at which rectangle i was
// pushed.
void record_push(const SDL_Rect& r) {
    active->pushed.push_back(r);
    active->pushed_at.push_back(active->now);
}

// Throws, so that a fixture that cannot be built stops the test at that point instead of letting
// it run on half a tree.
void fail(const std::string& what) {
    throw std::runtime_error(what);
}

// Picture sizes used when a test gives none of its own. Numbers outside the listed ones, such as
// 15 to 40, get 32 by 32.
std::pair<int, int> default_size(int n) {
    if (n == 0) return {200, 100};           // loading picture
    if (n == 1) return {8, 8};               // loading bar piece
    if (n == 2) return {640, 150};           // title picture
    if (n >= 3 && n <= 14) return {300, 40}; // title entries
    if (n == 41) return {640, 480};          // background
    return {32, 32};
}

void write_tone(const std::string& path, double hz, double seconds) {
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) fail("cannot write " + path);
    // The length follows from the sample rate: 1.5 seconds make 33075 mono samples.
    std::vector<short> pcm(static_cast<std::size_t>(22050 * seconds));
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<short>(8000 * std::sin(2 * M_PI * hz * i / 22050.0));
    sf_write_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(f);
}

// A few seconds of one looping square-wave note, enough for a module to load and play.
assetgen::Song tiny_song(int channels) {
    assetgen::Song song;
    song.title = "fixture";
    song.channels = channels;
    assetgen::Sample s;
    s.name = "square";
    // One full cycle: 32 samples high, then 32 low. The loop from 0 to 64 repeats exactly this
    // cycle.
    for (int i = 0; i < 64; ++i)
        s.pcm.push_back(i < 32 ? 12000 : -12000);
    s.loop_start = 0;
    s.loop_end = 64;
    song.samples.push_back(s);
    assetgen::Pattern p;
    // One cell for each row and channel. The cast comes first, so the product is worked out as
    // size_t.
    p.cells.resize(static_cast<std::size_t>(assetgen::rows_per_pattern) * channels);
    // A single note in the first cell is enough; the other cells keep their default contents.
    p.cells[0].note = 60;
    p.cells[0].instrument = 1;
    song.patterns.push_back(p);
    song.order = {0};
    return song;
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // An ofstream creates the file but not the directories above it, so these must exist first.
    // The check after the write also catches a failed open.
    assetgen::make_parent_dirs(path);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write " + path);
}

void write_module(const std::string& path) {
    std::string error;
    std::vector<std::uint8_t> bytes;
    // The text after the last dot picks the writer, so "a.it" goes to write_it(). An ending not
    // known here leaves bytes empty and ends in the same failure as a writer that gave nothing.
    const std::string ext = path.substr(path.rfind('.') + 1);
    if (ext == "mod") bytes = assetgen::write_mod(tiny_song(4), &error);
    if (ext == "s3m") bytes = assetgen::write_s3m(tiny_song(4), &error);
    if (ext == "it") bytes = assetgen::write_it(tiny_song(4), &error);
    if (bytes.empty()) fail("cannot make fixture module " + path + ": " + error);
    write_bytes(path, bytes);
}

// Called by nftw() for each entry. std::remove() deletes files as well as empty directories, and a
// nonzero result stops the walk.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}

std::string make_temp_dir() {
    // An array and not a pointer to a literal, because mkdtemp() replaces the Xs in place.
    char name[] = "/tmp/pyrrhex-test-XXXXXX";
    if (!mkdtemp(name)) fail("mkdtemp failed");
    return name;
}

} // namespace

SDL_Event key_down(SDLKey sym) {
    return key_event(sym, true);
}

SDL_Event key_up(SDLKey sym) {
    return key_event(sym, false);
}

// Fields not set here stay zero. SDL holds the position in unsigned 16-bit fields, so x and y
// should not be negative.
SDL_Event click(int x, int y, int button) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = static_cast<Uint8>(button);
    ev.button.state = SDL_PRESSED;
    ev.button.x = static_cast<Uint16>(x);
    ev.button.y = static_cast<Uint16>(y);
    return ev;
}

SDL_Event motion(int x, int y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = static_cast<Uint16>(x);
    ev.motion.y = static_cast<Uint16>(y);
    return ev;
}

SDL_Event quit_event() {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    return ev;
}

// The value is narrowed to 16 signed bits, so it has to lie between -32768 and 32767.
SDL_Event joy_axis(int pad, int axis, int value) {
    SDL_Event ev{};
    ev.type = SDL_JOYAXISMOTION;
    ev.jaxis.which = static_cast<Uint8>(pad);
    ev.jaxis.axis = static_cast<Uint8>(axis);
    ev.jaxis.value = static_cast<Sint16>(value);
    return ev;
}

SDL_Event joy_hat(int pad, Uint8 value) {
    SDL_Event ev{};
    ev.type = SDL_JOYHATMOTION;
    ev.jhat.which = static_cast<Uint8>(pad);
    ev.jhat.hat = 0;
    ev.jhat.value = value;
    return ev;
}

// The type and the state field both say whether the button is down, and they are kept in
// agreement.
SDL_Event joy_button(int pad, int button, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    ev.jbutton.which = static_cast<Uint8>(pad);
    ev.jbutton.button = static_cast<Uint8>(button);
    ev.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return ev;
}

// Sets up pads 0 to count - 1 with the same layout and then publishes their number.
void use_pads(int count, const PadLayout& layout) {
    for (int p = 0; p < count; ++p)
        set_up_pad(p, nullptr, layout);
    num_pads = count;
}

// The pointer is set before the functions are installed, since each of them uses it without a
// check.
VirtualLoopSeam::VirtualLoopSeam() {
    active = this;
    loop_seam = {virtual_getticks, virtual_delay, virtual_pollevent, record_push};
}

// Puts the real SDL clock and event queue back, together with present_then_sleep, and no longer
// records pushes. The pointer is cleared last, when the virtual functions are out of use.
VirtualLoopSeam::~VirtualLoopSeam() {
    loop_seam = {SDL_GetTicks, present_then_sleep, SDL_PollEvent, nullptr};
    active = nullptr;
}

void VirtualLoopSeam::at(Uint32 ms, const SDL_Event& event) {
    // Finds the first entry later than ms, so the script stays sorted, as polling requires, and
    // events for the same time come out in the order they were added. A new event for 20 among 10,
    // 20, 20 and 30 goes in just before 30.
    auto later = std::upper_bound(script.begin(), script.end(), ms,
                                  [](Uint32 t, const auto& e) { return t < e.first; });
    script.insert(later, {ms, event});
}

// Gives each picture a colour by which image_at() can recognise it on screen. Number 41 gets red
// (41 & 31) << 3 = 72 and green (32 + 1) << 2 = 132, with blue fixed at 80.
assetgen::Rgb fixture_colour(int n) {
    // Five bits of red and the low bits of green survive RGB565 exactly.
    return assetgen::rgb((n & 31) << 3, (32 + (n >> 5)) << 2, 80);
}

assetgen::Rgb screen_rgb(int x, int y) {
    SDL_LockSurface(screen);
    // The pitch counts bytes, so the row is found through a byte pointer before it is read as
    // 16-bit pixels. The screen must therefore have 16 bits per pixel.
    const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
    Uint32 pixel = reinterpret_cast<const Uint16*>(row)[x];
    SDL_UnlockSurface(screen);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, screen->format, &r, &g, &b);
    return assetgen::rgb(r, g, b);
}

bool same_rect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The XOR leaves the bits in which the colours differ, and the masks keep the 5, 6 and 5 bits that
// RGB565 stores. A red of 74 seen for a wanted 72 differs in bit 1 alone and still matches.
bool shows_colour(assetgen::Rgb seen, assetgen::Rgb want) {
    return ((assetgen::red_of(seen) ^ assetgen::red_of(want)) & 0xF8) == 0 &&
           ((assetgen::green_of(seen) ^ assetgen::green_of(want)) & 0xFC) == 0 &&
           ((assetgen::blue_of(seen) ^ assetgen::blue_of(want)) & 0xF8) == 0;
}

// Returns the number of the picture whose colour is at this point, or -1 if there is none. A black
// pixel gives -1, as the green of fixture colours is at least 128.
int image_at(int x, int y) {
    const assetgen::Rgb c = screen_rgb(x, y);
    for (int n = 0; n < num_images; ++n)
        if (shows_colour(c, fixture_colour(n))) return n;
    return -1;
}

// Builds a complete data directory under the names the game uses. The sizes come by value because
// operator[] needs a map that is not const.
FixtureTree::FixtureTree(std::map<int, std::pair<int, int>> sizes) {
    root = make_temp_dir() + "/";
    for (int n = 0; n < num_images; ++n) {
        auto size = sizes.count(n) ? sizes[n] : default_size(n);
        assetgen::Picture pic(size.first, size.second, fixture_colour(n));
        if (!assetgen::write_png(path(image_names[n]), pic)) fail("cannot write fixture image");
    }
    if (!assetgen::write_png(path(icon_name),
                             assetgen::Picture(32, 32, assetgen::rgb(200, 40, 40))))
        fail("cannot write fixture icon");
    for (int s = 0; s < num_sounds; ++s) {
        assetgen::make_parent_dirs(path(sound_names[s]));
        // Each sound has its own pitch, 20 Hz above the one before: sound 0 has 220 Hz and sound 3
        // has 280 Hz. The parent directories are made first because write_tone() does not make
        // them.
        write_tone(path(sound_names[s]), 220.0 + 20 * s, 1.5);
    }
    write_module(path(title_music_name));
    write_module(path(highscore_music_name));
    for (const char* name : game_music_names)
        write_module(path(name));
}

FixtureTree::~FixtureTree() {
    // FTW_DEPTH visits the contents before their directory, which must be empty to be removed.
    // FTW_PHYS keeps the walk from following links, so what they point to is left alone.
    nftw(root.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void FixtureTree::remove(const std::string& relative) const {
    std::remove(path(relative).c_str());
}

// Replaces a file of that name or adds a new one with its directories. Going through a byte vector
// keeps NUL bytes.
void FixtureTree::write(const std::string& relative, const std::string& bytes) const {
    write_bytes(path(relative), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::string FixtureTree::read(const std::string& relative) const {
    return read_file(path(relative));
}

TempDir::TempDir() : path(make_temp_dir()) {}
TempDir::~TempDir() {
    nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

namespace {

// No test writes the options file of the account that runs it: the screens that store the
// settings as they change (the name entry, the options screen) find a home of the test
// program's own, made as it starts and removed as it ends. A test that needs a home of its
// own sets HOME itself.
struct OwnHome {
    // The directory already exists here, since members are built before the constructor body runs.
    OwnHome() { setenv("HOME", dir.path.c_str(), 1); }
    TempDir dir;
};
// Nothing refers to this object by name; it is there for what its constructor and destructor do.
const OwnHome own_home;

} // namespace

// A file that cannot be opened gives an empty string, the same as an empty file. Use file_exists()
// where the difference matters.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Directories count too. stat() follows links, so a link whose target is gone counts as absent.
bool file_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The environment must be complete before setup(), because SDL picks its drivers from it when it
// starts. The dummy drivers need neither display nor sound card. Pair with stop_media().
void start_media(const FixtureTree& tree, int sound) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("PYRRHEX_DATA", tree.root.c_str(), 1);
    use_sound = sound;
    use_fullscreen = 0;
    set_default_options();
    setup();
}

void stop_media() {
    pyrrhex_shutdown();
}

std::string game_binary() {
    return PYRRHEX_BINARY;
}

// Runs the game as a child process, collects both output streams until they close, and returns
// them with the exit status. If the given text appears on stderr, the child is sent SIGTERM, which
// lets a test end a game that would otherwise keep running.
RunResult run_game(const std::string& invoked_as, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env,
                   const std::string& terminate_when_stderr_has, int timeout_ms) {
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) fail("pipe failed");
    pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        // Standard input is at its end from the start, so the child cannot wait for the terminal
        // of the test run.
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        // Set ahead of the caller's variables, so that a test may choose other drivers.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const auto& [name, value] : env) {
            // An empty value stands for removing the variable, for instance to run without HOME.
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        // The child sees this as its own name, while the file that runs is game_binary() whatever
        // name is given.
        argv.push_back(const_cast<char*>(invoked_as.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(game_binary().c_str(), argv.data());
        // Reached only if execv() fails. _exit() skips the destructors of global objects; a normal
        // exit would run that of own_home and delete the directory the parent still uses.
        _exit(127);
    }
    // While the parent held a write end itself, its reads would never reach the end of the stream.
    close(out_pipe[1]);
    close(err_pipe[1]);
    RunResult result;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    bool terminated = false;
    int open_fds = 2;
    int waited = 0;
    while (open_fds > 0 && waited < timeout_ms) {
        // Both pipes are watched together, so the child cannot block on one full pipe while the
        // other is being read. Only rounds without any event count towards the timeout: 200 ms
        // means four quiet rounds of 50.
        int ready = poll(fds, 2, 50);
        if (ready == 0) waited += 50;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll() skips negative descriptors, so a finished stream is left out while the
                // other is read on.
                fds[i].fd = -1;
                --open_fds;
            } else {
                (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
            }
        }
        // Searches all of stderr so far, so a text split over two reads is still found. The signal
        // is sent once, and the loop goes on to collect what the child writes while ending.
        if (!terminated && !terminate_when_stderr_has.empty() &&
            result.err.find(terminate_when_stderr_has) != std::string::npos) {
            kill(pid, SIGTERM);
            terminated = true;
        }
    }
    // A pipe still open here means the time ran out. The child is killed so that waitpid() below
    // cannot wait forever.
    if (open_fds > 0) kill(pid, SIGKILL);
    for (auto& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    // A death by signal is reported the way shells do it, as 128 plus the signal number: 143 for
    // SIGTERM and 137 for the SIGKILL after a timeout.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

} // namespace pyrrhex::test
