// SPDX-License-Identifier: MIT
// The options file: the high score, its holder and the settings, kept in $HOME/.pyrrhex.
#include "settings/settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace pyrrhex {

int highscore = 500;
char highscorer[13] = "KORVIN DELMA";
int zen = 0;
int width[2] = {2, 2};
int effects_volume = 7;
int music_volume = 5;

namespace {

// Lines longer than this are read by their first line_max characters; the rest of such a
// line is skipped, never taken for a line of its own.
constexpr int line_max = 511;

void warn_open(const char* mode, const std::string& path, int error) {
    std::fprintf(stderr, "\nWarning: I could not open the options file ");
    std::fprintf(stderr, "%s", mode[0] == 'r' ? "for read:" : "for write:");
    std::fprintf(stderr, "\n%s\nThe error that occured was:\n%s\n\n", path.c_str(),
                 std::strerror(error));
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

bool print_options(FILE* f) {
    bool ok = true;
    auto put = [&](int printed) { ok = ok && printed >= 0; };
    put(std::fprintf(f, "# Pyrrhex options file\n\n"));
    put(std::fprintf(f, "# Highscore:\n\n"));
    put(std::fprintf(f, "highscore=%d\n\n", highscore));
    put(std::fprintf(f, "highscorer=%s\n\n\n", highscorer));
    put(std::fprintf(f, "# Set \"details\" to \"zen\" for plain background,\n"
                        "# or \"normal\" for photorealistic background.\n\n"
                        "# (Default: normal)\n\n"));
    put(std::fprintf(f, zen == 1 ? "details=zen\n\n\n" : "details=normal\n\n\n"));
    put(std::fprintf(f, "# Set \"diff#\" to \"hard\" for thin buckets, or\n"
                        "# \"normal\" for wide buckets.\n"
                        "# Where \"#\" is \"1\" or \"2\", for player one or two.\n\n"
                        "# (Default: normal)\n\n"));
    for (int p = 0; p < 2; ++p)
        put(std::fprintf(f, "diff%d=%s", p + 1, width[p] == 1 ? "hard\n" : "normal\n"));
    put(std::fprintf(f, "\n"));
    put(std::fprintf(f, "# Set \"effects\" and \"music\" to a value between 0 and 8.\n"
                        "# Where \"0\" is silent and \"8\" is maximum volume (loud).\n"
                        "# Where \"effects\" sets sound effects volume, and\n"
                        "# where \"music\" sets music volume.\n\n"
                        "# (Default: 7 and 5, respectively)\n\n"));
    put(std::fprintf(f, "effects=%d\n", effects_volume));
    put(std::fprintf(f, "music=%d\n\n", music_volume));
    put(std::fprintf(f, "# (File automatically created.)\n"));
    return ok;
}

} // namespace

void set_default_options() {
    highscore = 500;
    std::strcpy(highscorer, "KORVIN DELMA");
    zen = 0;
    width[0] = width[1] = 2;
    effects_volume = 7;
    music_volume = 5;
}

std::string option_file_path() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.pyrrhex";
}

FILE* open_option_file(const char* mode) {
    const std::string path = option_file_path();
    FILE* f = std::fopen(path.c_str(), mode);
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

namespace {

// Where the settings are written: through a symbolic link to the file it names, so that
// a link kept by a dotfile manager stays a link.
std::string write_target(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path; // a dangling link: written through, as fopen would
    std::string target = real;
    std::free(real);
    return target;
}

// The permissions of the file that is replaced, or those a plain fopen would give a new
// one, so that a file the player keeps private stays private.
mode_t kept_mode(const std::string& target) {
    struct stat st;
    if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Prints every setting to f, makes it reach the disk and closes f. On failure error holds
// the reason.
bool finish_file(FILE* f, int& error) {
    bool ok = print_options(f) && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    error = errno;
    if (std::fclose(f) != 0) {
        if (ok) error = errno;
        ok = false;
    }
    return ok;
}

// Rewrites the file in place: for a directory that has no room for a new file beside
// the old one.
void write_in_place(const std::string& path, const std::string& target) {
    FILE* f = std::fopen(target.c_str(), "w");
    int error = errno;
    if (!f || !finish_file(f, error)) warn_open("w", path, error);
}

} // namespace

void write_options() {
    // The new file is written beside the old one and renamed over it only once every
    // byte is on disk, so a full disk or a failed write keeps the stored high score.
    const std::string path = option_file_path();
    const std::string target = write_target(path);
    // Only a file that could be rewritten in place is replaced: one the player made
    // read-only, or one that is no file at all, keeps what it holds.
    const int old_file = open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (old_file >= 0) {
        close(old_file);
    } else if (errno != ENOENT) {
        warn_open("w", path, errno);
        return;
    }
    std::string temp = target + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            write_in_place(path, target);
        else
            warn_open("w", path, errno);
        return;
    }
    fchmod(fd, kept_mode(target));
    FILE* f = fdopen(fd, "w");
    int error = errno;
    bool ok = f != nullptr && finish_file(f, error);
    if (!f) close(fd);
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
        warn_open("w", path, error);
    }
}

} // namespace pyrrhex
