// SPDX-License-Identifier: MIT
// libFuzzer target for the options-file reader: whatever bytes the file holds, every
// setting read from it is in its range, and what the game then writes reads back to
// exactly the same settings.
#include "settings/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

using namespace pyrrhex;

auto current() {
    return std::make_tuple(highscore, std::string(highscorer), zen, width[0], width[1],
                           effects_volume, music_volume);
}

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "options file: %s\n", what);
    std::abort();
}

// A HOME of the fuzzer's own, in memory where there is a tmpfs: every input is written,
// read, rewritten and read again.
bool make_home() {
    std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    dir += "/pyrrhex-fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) fault("cannot make a HOME");
    setenv("HOME", dir.c_str(), 1);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool home_ready = make_home();
    (void)home_ready;
    FILE* f = std::fopen(option_file_path().c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        fault("cannot write the input");

    set_default_options();
    read_options();
    if (zen != 0 && zen != 1) fault("details out of range");
    if ((width[0] != 1 && width[0] != 2) || (width[1] != 1 && width[1] != 2))
        fault("difficulty out of range");
    if (effects_volume < 0 || effects_volume > 8 || music_volume < 0 || music_volume > 8)
        fault("volume out of range");
    if (highscore == 0) fault("a high score of 0");
    if (std::memchr(highscorer, '\0', sizeof highscorer) == nullptr || std::strlen(highscorer) > 12)
        fault("name longer than 12 characters");

    const auto read = current();
    write_options();
    set_default_options();
    read_options();
    if (current() != read) fault("what was written reads back differently");
    return 0;
}
