// SPDX-License-Identifier: MIT
// The command line: at most one option, help and usage texts.
#include "app/app.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pyrrhex {

namespace {

// A printf format with one %s for the program's name, shared by --usage on standard output and
// usage_error on standard error. A literal percent sign added here must be doubled.
constexpr const char* usage_format =
    "Usage: %s [-?] [--help] [--usage] [--disable-sound] [--fullscreen]\n";

// Each entry is printed through "%s\n", so it carries no newline of its own and a percent sign in
// it needs no doubling.
constexpr const char* help_text[] = {
    "Game options",
    "  --disable-sound    Disable sound",
    "  --fullscreen       (Try to) run in fullscreen",
    "",
    "Help options",
    "  -?, --help         Show this help message",
    "  --usage            Display brief usage message",
    "",
    "Title screen controls",
    "  Up/Down            Choose option",
    "  Space/Return       Activate option",
    "  Mouse-click        Activate option under mouse pointer",
    "  Escape             Quit program",
    "",
    "Option screen controls",
    "  Up/Down Arrows     Choose option",
    "  Space/Return       Activate option",
    "  Mouse-click        Activate option under mouse pointer",
    "  Escape             Return to title screen",
    "",
    "Game controls",
    "  Left/Right Arrows  Move buckets",
    "  Mouse-motion       Move buckets",
    "  Space/Return       Fire",
    "  Mouse-click        Fire",
    "  1/2/3/4            (in Vs. mode) Move Pyrrhex",
    "                     (1 = left, fast",
    "                      2 = left, slow",
    "                      3 = right, slow",
    "                      4 = right, fast)",
    "  Tab/P              Pause",
    "  Escape             Quit game (return to title screen)",
};

constexpr const char* rule =
    "------------------------------------------------------------------------------";

void print_help(const char* invoked_as) {
    std::printf("%s\nPyrrhex %s\nCatch the bombs in your buckets before they reach the lawn!\n%s\n",
                rule, pyrrhex_version, rule);
    std::printf("Usage: %s [OPTION]\n\n", invoked_as);
    for (const char* line : help_text)
        std::printf("%s\n", line);
    std::printf("\n");
}

// Never returns, which parse_command_line relies on: the code after its argument count check runs
// with exactly one option present.
[[noreturn]] void usage_error(const char* invoked_as) {
    std::fprintf(stderr, usage_format, invoked_as);
    std::exit(1);
}

} // namespace

void parse_command_line(int argc, char** argv) {
    // argc can be 0, and argv[0] is then null, so the messages fall back to a fixed name.
    const char* invoked_as = argc > 0 ? argv[0] : "pyrrhex";
    if (argc <= 1) return;
    // The count is checked before any option is read: "--disable-sound --fullscreen" gives argc 3
    // and ends with status 1, with neither setting changed.
    if (argc > 2) usage_error(invoked_as);
    const char* option = argv[1];
    // Options match as whole strings, case included, so "--HELP" or "--help=all" falls through to
    // the usage error.
    if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-?") == 0) {
        print_help(invoked_as);
        // pyrrhex_main parses the command line before setup(), so this exit leaves no window or
        // audio device to close.
        std::exit(0);
    } else if (std::strcmp(option, "--usage") == 0) {
        std::printf(usage_format, invoked_as);
        std::exit(0);
    } else if (std::strcmp(option, "--disable-sound") == 0) {
        // Overrides the 1 that pyrrhex_main stores just before the call; use_fullscreen keeps its
        // 0.
        use_sound = 0;
    } else if (std::strcmp(option, "--fullscreen") == 0) {
        use_fullscreen = 1;
    } else {
        usage_error(invoked_as);
    }
}

} // namespace pyrrhex
