// SPDX-License-Identifier: MIT
// The options file: the high score, its holder and the settings, kept in $HOME/.pyrrhex.
#include "settings/settings.h"
#include "system/system.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pyrrhex {

namespace {

// Lines longer than this are read by their first line_max characters; the rest of such a
// line is skipped, never taken for a line of its own.
constexpr int line_max = 511;

void warn_open(const char* mode, const std::string& path, int error) {
    show_warning(std::string("\nWarning: I could not open the options file ") +
                 (mode[0] == 'r' ? "for read:" : "for write:") + "\n" + path +
                 "\nThe error that occured was:\n" + std::strerror(error) + "\n\n");
}

// Reads one line without its newline into line. Returns false at the end of the file.
bool read_line(FILE* f, std::string& line) {
    line.clear();
    int c = std::getc(f);
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::getc(f))
        if (line.size() < static_cast<std::size_t>(line_max)) line += static_cast<char>(c);
    return true;
}

// A decimal number the way atoi reads one, but clamped to int instead of overflowing.
int read_number(const char* text) {
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int clamp_volume(int v) {
    return v < 0 ? 0 : (v > 8 ? 8 : v);
}

bool starts_with(const std::string& line, const char* key, const char** value) {
    const std::size_t n = std::strlen(key);
    if (line.compare(0, n, key) != 0) return false;
    *value = line.c_str() + n;
    return true;
}

void apply_line(const std::string& line) {
    const char* v = nullptr;
    // The order matters only in that the first key that matches decides.
    if (starts_with(line, "highscore=", &v)) {
        highscore = read_number(v);
        if (highscore == 0) highscore = 500;
    } else if (starts_with(line, "highscorer=", &v)) {
        std::strncpy(highscorer, v, 12);
        highscorer[12] = '\0';
    } else if (starts_with(line, "details=", &v)) {
        if (std::strcmp(v, "zen") == 0) zen = 1;
    } else if (starts_with(line, "diff1=", &v)) {
        if (std::strcmp(v, "hard") == 0) width[0] = 1;
    } else if (starts_with(line, "diff2=", &v)) {
        if (std::strcmp(v, "hard") == 0) width[1] = 1;
    } else if (starts_with(line, "effects=", &v)) {
        effects_volume = clamp_volume(read_number(v));
    } else if (starts_with(line, "music=", &v)) {
        music_volume = clamp_volume(read_number(v));
    }
}

} // namespace

std::string options_text() {
    const auto number = [](int n) { return std::to_string(n); };
    std::string t;
    t += "# Pyrrhex options file\n\n";
    t += "# Highscore:\n\n";
    t += "highscore=" + number(highscore) + "\n\n";
    t += "highscorer=" + std::string(highscorer) + "\n\n\n";
    t += "# Set \"details\" to \"zen\" for plain background,\n"
         "# or \"normal\" for photorealistic background.\n\n"
         "# (Default: normal)\n\n";
    t += zen == 1 ? "details=zen\n\n\n" : "details=normal\n\n\n";
    t += "# Set \"diff#\" to \"hard\" for thin buckets, or\n"
         "# \"normal\" for wide buckets.\n"
         "# Where \"#\" is \"1\" or \"2\", for player one or two.\n\n"
         "# (Default: normal)\n\n";
    for (int p = 0; p < 2; ++p)
        t += "diff" + number(p + 1) + (width[p] == 1 ? "=hard\n" : "=normal\n");
    t += "\n";
    t += "# Set \"effects\" and \"music\" to a value between 0 and 8.\n"
         "# Where \"0\" is silent and \"8\" is maximum volume (loud).\n"
         "# Where \"effects\" sets sound effects volume, and\n"
         "# where \"music\" sets music volume.\n\n"
         "# (Default: 7 and 5, respectively)\n\n";
    t += "effects=" + number(effects_volume) + "\n";
    t += "music=" + number(music_volume) + "\n\n";
    t += "# (File automatically created.)\n";
    return t;
}

std::string option_file_path() {
    return settings_dir() + ".pyrrhex";
}

FILE* open_option_file(const char* mode) {
    const std::string path = option_file_path();
    FILE* f = open_file(path, mode);
    if (!f) warn_open(mode, path, errno);
    return f;
}

void read_options() {
    FILE* f = open_option_file("r");
    if (!f) return;
    std::string line;
    while (read_line(f, line))
        apply_line(line);
    // A directory opens like a file but cannot be read: the same warning as any other
    // options file that cannot be read.
    const int error = errno;
    if (std::ferror(f)) warn_open("r", option_file_path(), error);
    std::fclose(f);
}

void write_options() {
    // The new file replaces the old one only once every byte is on disk, so a full disk,
    // a failed write or a kill keeps the stored high score.
    const std::string path = option_file_path();
    const int error = replace_file(path, options_text());
    if (error != 0) warn_open("w", path, error);
}

} // namespace pyrrhex
