// SPDX-License-Identifier: MIT
// The command line of the real binary: help, usage and usage errors, each exact, on the
// right stream, with the right status, and without touching the options file.
#include "harness.h"

#include <gtest/gtest.h>

namespace pyrrhex {
namespace {

using test::run_game;

// Runs the real binary through run_game under chosen program names and arguments, then compares
// its exit status and both output streams with text built here. The expected text comes from
// help_body and usage(), with the program name spliced in exactly as passed, so a changed word or
// space in the program's output needs the same change here. Each test gets its own home directory
// from the fixture, hands it to the program as HOME, and checks it once all its runs are over.
const char* const help_body = "Game options\n"
                              "  --disable-sound    Disable sound\n"
                              "  --fullscreen       (Try to) run in fullscreen\n"
                              "\n"
                              "Help options\n"
                              "  -?, --help         Show this help message\n"
                              "  --usage            Display brief usage message\n"
                              "\n"
                              "Title screen controls\n"
                              "  Up/Down            Choose option\n"
                              "  Space/Return       Activate option\n"
                              "  Mouse-click        Activate option under mouse pointer\n"
                              "  Escape             Quit program\n"
                              "\n"
                              "Option screen controls\n"
                              "  Up/Down Arrows     Choose option\n"
                              "  Space/Return       Activate option\n"
                              "  Mouse-click        Activate option under mouse pointer\n"
                              "  Escape             Return to title screen\n"
                              "\n"
                              "Game controls\n"
                              "  Left/Right Arrows  Move buckets\n"
                              "  Mouse-motion       Move buckets\n"
                              "  Space/Return       Fire\n"
                              "  Mouse-click        Fire\n"
                              "  1/2/3/4            (in Vs. mode) Move Pyrrhex\n"
                              "                     (1 = left, fast\n"
                              "                      2 = left, slow\n"
                              "                      3 = right, slow\n"
                              "                      4 = right, fast)\n"
                              "  Tab/P              Pause\n"
                              "  Escape             Quit game (return to title screen)\n"
                              "\n";

// Serves both the --usage test and the error test, which expect the same line on different
// streams. The name keeps its path: "/usr/games/pyrrhex" gives "Usage: /usr/games/pyrrhex [-?]
// ...".
std::string usage(const std::string& name) {
    return "Usage: " + name + " [-?] [--help] [--usage] [--disable-sound] [--fullscreen]\n";
}

// The banner: a rule, the name and version, a line about the game, a rule.
void expect_banner_then_help(const std::string& out, const std::string& name) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        std::size_t nl = out.find('\n', start);
        // A failed ASSERT returns from this helper only, so the calling test goes on with its next
        // name. Stopping here also keeps npos + 1 from wrapping to 0 and reading the first line
        // again.
        ASSERT_NE(nl, std::string::npos);
        lines.push_back(out.substr(start, nl - start));
        // After the fourth pass this is the offset just past the closing rule, where the
        // comparison of the remaining text begins.
        start = nl + 1;
    }
    EXPECT_EQ(lines[0], lines[3]);
    // An empty line would pass this check too; the length check below rules that out.
    EXPECT_EQ(lines[0].find_first_not_of('-'), std::string::npos) << lines[0];
    EXPECT_GE(lines[0].size(), 40u);
    EXPECT_EQ(lines[1], std::string("Pyrrhex ") + PYRRHEX_VERSION);
    EXPECT_FALSE(lines[2].empty());
    // Compares everything left, so any output after the help's final blank line fails. The heading
    // says [OPTION], unlike the full list in usage().
    EXPECT_EQ(out.substr(start), "Usage: " + name + " [OPTION]\n\n" + help_body);
}

class CommandLine : public ::testing::Test {
  protected:
    std::map<std::string, std::string> env() { return {{"HOME", home.path}}; }
    // Untouched means absent here: the fixture never creates .pyrrhex itself.
    void expect_options_file_untouched() {
        EXPECT_FALSE(test::file_exists(home.path + "/.pyrrhex"));
    }
    // GoogleTest builds a new fixture object for each test, so runs within one test share this
    // directory but separate tests do not.
    test::TempDir home;
};

TEST_F(CommandLine, HelpGoesToStandardOutputWithTheNameAsTyped) {
    for (std::string option : {"--help", "-?"}) {
        // The second name would come out differently if the program shortened or normalised its
        // path.
        for (std::string name : {"pyrrhex", "./build/../pyrrhex"}) {
            auto r = run_game(name, {option}, env());
            EXPECT_EQ(r.status, 0) << option;
            EXPECT_EQ(r.err, "");
            expect_banner_then_help(r.out, name);
        }
    }
    expect_options_file_untouched();
}

TEST_F(CommandLine, UsageGoesToStandardOutput) {
    auto r = run_game("/usr/games/pyrrhex", {"--usage"}, env());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, usage("/usr/games/pyrrhex"));
    EXPECT_EQ(r.err, "");
    expect_options_file_untouched();
}

TEST_F(CommandLine, UsageErrorsGoToStandardErrorWithStatusOne) {
    // Besides unknown options, this covers an empty argument, two valid options together, a
    // repeated option and a stray word after a valid one. Each list needs at least one element,
    // since args[0] labels failures.
    const std::vector<std::vector<std::string>> bad = {{"-h"},
                                                       {"--bogus"},
                                                       {""},
                                                       {"--fullscreen", "--disable-sound"},
                                                       {"--help", "--help"},
                                                       {"--usage", "extra"}};
    for (const auto& args : bad) {
        auto r = run_game("pyr", args, env());
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.out, "");
        // The usage line must be all of standard error, with no extra message naming the bad
        // argument.
        EXPECT_EQ(r.err, usage("pyr")) << args[0];
    }
    expect_options_file_untouched();
}

} // namespace
} // namespace pyrrhex
