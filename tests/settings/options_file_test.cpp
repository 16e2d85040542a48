// SPDX-License-Identifier: MIT
// The options file: its exact form, how every kind of line reads, and a safe rewrite.
#include "harness.h"
#include "settings/settings.h"
#include "settings_value.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pyrrhex {
namespace {

using test::read_file;
using test::TempDir;

using test::Settings;

// The starting point of the expected results: score, name, zen off, width 2 for both players,
// effects 7, music 5. In the file, width 2 is written as "normal" and width 1 as "hard".
const Settings defaults{500, "KORVIN DELMA", 0, 2, 2, 7, 5};

// Gives each test an empty home of its own, so the options file is absent until a test or
// write_options() makes it. The settings themselves are globals shared by the whole process, which
// is why they are reset as well.
class OptionsFile : public ::testing::Test {
  protected:
    // HOME has to point at the new directory before any read or write, because the path of the
    // options file follows it. The reset drops what an earlier test left in the globals.
    void SetUp() override {
        setenv("HOME", home.path.c_str(), 1);
        set_default_options();
    }
    // Binary mode and the explicit size put the content on disk byte for byte, including any NUL
    // inside it.
    void write_file(const std::string& content) {
        FILE* f = std::fopen(file().c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    // The reset comes between writing and reading, so a key the content lacks shows its default
    // and not the value of the case before.
    Settings read_from(const std::string& content) {
        write_file(content);
        set_default_options();
        read_options();
        return test::current_settings();
    }
    // Built from the fixture's own directory and not from HOME, so it still names the same place
    // when a test points HOME elsewhere.
    std::string file() const { return home.path + "/.pyrrhex"; }
    TempDir home;
};

// Compared as a whole, so a changed blank line or comment in the written file fails the test just
// as a changed value does.
const char* const written_defaults = "# Pyrrhex options file\n\n"
                                     "# Highscore:\n\n"
                                     "highscore=500\n\n"
                                     "highscorer=KORVIN DELMA\n\n\n"
                                     "# Set \"details\" to \"zen\" for plain background,\n"
                                     "# or \"normal\" for photorealistic background.\n\n"
                                     "# (Default: normal)\n\n"
                                     "details=normal\n\n\n"
                                     "# Set \"diff#\" to \"hard\" for thin buckets, or\n"
                                     "# \"normal\" for wide buckets.\n"
                                     "# Where \"#\" is \"1\" or \"2\", for player one or two.\n\n"
                                     "# (Default: normal)\n\n"
                                     "diff1=normal\n"
                                     "diff2=normal\n"
                                     "\n"
                                     "# Set \"effects\" and \"music\" to a value between 0 and 8.\n"
                                     "# Where \"0\" is silent and \"8\" is maximum volume (loud).\n"
                                     "# Where \"effects\" sets sound effects volume, and\n"
                                     "# where \"music\" sets music volume.\n\n"
                                     "# (Default: 7 and 5, respectively)\n\n"
                                     "effects=7\n"
                                     "music=5\n\n"
                                     "# (File automatically created.)\n";

TEST_F(OptionsFile, WritesTheDefaultsInTheirExactForm) {
    write_options();
    EXPECT_EQ(read_file(file()), written_defaults);
}

TEST_F(OptionsFile, WhatIsWrittenReadsBackToTheSameSettings) {
    // The two rounds cover opposite ends: a negative score, an empty name and volumes 0 and 8,
    // then a name of the full 12 characters and volumes 8 and 0. Each player has the hard width
    // once.
    const Settings changed{-42, "", 1, 1, 2, 0, 8};
    for (const Settings& s : {changed, Settings{123456, "ABCDEFGHIJKL", 0, 2, 1, 8, 0}}) {
        highscore = s.highscore;
        // The copy includes the terminator, so the 12-character name of the second round takes 13
        // bytes.
        std::strcpy(highscorer, s.highscorer.c_str());
        zen = s.zen;
        width[0] = s.width0;
        width[1] = s.width1;
        effects_volume = s.effects;
        music_volume = s.music;
        write_options();
        // Without this reset the globals would still hold the values just written, and the
        // comparison would pass even if nothing were read.
        set_default_options();
        read_options();
        EXPECT_EQ(test::current_settings(), s);
    }
    // The file now comes from the second round, with width 2 for player one and 1 for player two.
    // A mix-up of the two players that reading undoes again would pass the loop but not this
    // check.
    EXPECT_NE(read_file(file()).find("diff1=normal\ndiff2=hard\n\n# Set \"effects\""),
              std::string::npos);
}

struct ReadCase {
    const char* name;
    // A std::string and not a C string, because one case holds a NUL byte in the middle.
    std::string content;
    Settings expected;
};

TEST_F(OptionsFile, ReadsEveryKindOfLineAsDocumented) {
    // Copies the defaults and applies one change, so each case names just the settings its content
    // should move. The other fields must stay at their defaults.
    auto with = [](auto change) {
        Settings s = defaults;
        change(s);
        return s;
    };
    // A score of 0 and a text without a number both leave 500. Volumes are clamped to 0 to 8, so
    // 12 gives 8 and -1 gives 0. Zen and hard are switches a later "normal" does not turn back,
    // while for numbers the last line counts. With a carriage return "zen" no longer matches, but
    // a name keeps it. The binary case passes its length of 21, since the NUL would otherwise end
    // the literal after 6 bytes; the score behind that NUL is not read.
    const ReadCase cases[] = {
        {"zero high score", "highscore=0\n", defaults},
        {"no number", "highscore=lots\n", defaults},
        {"negative score kept", "highscore=-5\n", with([](Settings& s) { s.highscore = -5; })},
        {"atoi skips blanks, stops at letters", "highscore=  77abc\n",
         with([](Settings& s) { s.highscore = 77; })},
        {"huge number clamps", "highscore=99999999999999999999\n",
         with([](Settings& s) { s.highscore = 2147483647; })},
        {"effects clamp high", "effects=12\n", with([](Settings& s) { s.effects = 8; })},
        {"music clamp low", "music=-1\n", with([](Settings& s) { s.music = 0; })},
        {"digit then letters", "music=4xyz\n", with([](Settings& s) { s.music = 4; })},
        {"long name cut to 12", "highscorer=ABCDEFGHIJKLMNOP\n",
         with([](Settings& s) { s.highscorer = "ABCDEFGHIJKL"; })},
        {"empty name", "highscorer=\n", with([](Settings& s) { s.highscorer = ""; })},
        {"name line is not a score line", "highscorer=12\n",
         with([](Settings& s) { s.highscorer = "12"; })},
        {"capitals change nothing", "diff1=HARD\ndetails=Zen\n", defaults},
        {"blank before key", " details=zen\n\tdiff2=hard\n", defaults},
        {"hard for both players", "diff1=hard\ndiff2=hard\n",
         with([](Settings& s) { s.width0 = s.width1 = 1; })},
        {"carriage return stays in value", "details=zen\r\nhighscorer=AB\r\n",
         with([](Settings& s) { s.highscorer = "AB\r"; })},
        {"zen sticks", "details=zen\ndetails=normal\n", with([](Settings& s) { s.zen = 1; })},
        {"hard sticks", "diff2=hard\ndiff2=normal\n", with([](Settings& s) { s.width1 = 1; })},
        {"last value wins", "highscore=10\nhighscore=20\nmusic=1\nmusic=2\n", with([](Settings& s) {
             s.highscore = 20;
             s.music = 2;
         })},
        {"no final newline", "effects=3\nmusic=6", with([](Settings& s) {
             // Both lines count, though the second ends with the file and not with a newline.
             s.effects = 3;
             s.music = 6;
         })},
        {"empty file", "", defaults},
        {"junk and binary bytes",
         std::string("\x01\x02\xff\xfe=\n\0highscore=9\n=\n", 21) + "details=zen\n",
         with([](Settings& s) { s.zen = 1; })},
    };
    // EXPECT lets the remaining cases run after a failure, and the name tells which one it was.
    for (const ReadCase& c : cases)
        EXPECT_EQ(read_from(c.content), c.expected) << c.name;
}

TEST_F(OptionsFile, AnOverlongLineNeverTurnsIntoASecondLine) {
    // 511 characters fill the line buffer; what follows on the same line is not a key.
    std::string padding(511, 'x');
    // If the rest of the first line were taken as a new line, the score would become 42. The
    // second long line runs over more than nine buffers of 511. The music line between them shows
    // that reading picks up again at the next real line.
    Settings s =
        read_from(padding + "highscore=42\nmusic=1\n" + std::string(5000, 'y') + "details=zen\n");
    Settings expected = defaults;
    expected.music = 1;
    EXPECT_EQ(s, expected);
    // A key at the start of a long line still counts.
    s = read_from("highscorer=LONGNAME" + std::string(2000, 'Z') + "\n");
    // The 8 letters of LONGNAME and the first 4 of the 2000 Zs make up the 12 characters a name
    // may have.
    EXPECT_EQ(s.highscorer, "LONGNAMEZZZZ");
}

// The fresh home holds no file yet, so opening it fails with ENOENT, whose system text ends the
// warning.
TEST_F(OptionsFile, AMissingFileWarnsAndLeavesTheDefaults) {
    testing::internal::CaptureStderr();
    read_options();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "\nWarning: I could not open the options file for read:\n" + file() +
                       "\nThe error that occured was:\nNo such file or directory\n\n");
    EXPECT_EQ(test::current_settings(), defaults);
}

// An empty HOME and an unset one are different cases: the first gives a path in the root
// directory, the second one in the current directory.
TEST(OptionFilePath, FollowsHome) {
    setenv("HOME", "/some/where", 1);
    EXPECT_EQ(option_file_path(), "/some/where/.pyrrhex");
    setenv("HOME", "", 1);
    EXPECT_EQ(option_file_path(), "/.pyrrhex");
    unsetenv("HOME");
    EXPECT_EQ(option_file_path(), "./.pyrrhex");
}

TEST_F(OptionsFile, AHomeThatCannotBeWrittenWarnsForWrite) {
    // This directory is never made, so no file can be created in it. The expected path is spelled
    // out because file() still names the fixture's home.
    setenv("HOME", (home.path + "/missing").c_str(), 1);
    testing::internal::CaptureStderr();
    write_options();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nWarning: I could not open the options file for write:\n" + home.path +
                  "/missing/.pyrrhex\nThe error that occured was:\nNo such file or directory\n\n");
}

TEST_F(OptionsFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string old = "highscore=9000\nhighscorer=KEEP ME\n";
    write_file(old);
    // Differs from the stored 9000, so a write that got through would show in the file.
    highscore = 1;
    // Files may grow to 400 bytes only: the whole file cannot be written, even by root,
    // while the warning still fits the captured stderr.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Just the soft limit is lowered. The hard limit keeps its value, so the process may raise the
    // soft one again afterwards.
    rlimit small = saved;
    small.rlim_cur = 400;
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG, the "File too large" of the
    // warning, where the signal would otherwise end the process.
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStderr();
    write_options();
    const std::string err = testing::internal::GetCapturedStderr();
    // Restored before the checks, so that their output and later tests can write files of any size
    // again.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(read_file(file()), old);
    EXPECT_EQ(err, "\nWarning: I could not open the options file for write:\n" + file() +
                       "\nThe error that occured was:\nFile too large\n\n");
    // The iterator leaves out "." and "..", so the old options file alone counts as 1.
    const auto entries = std::distance(std::filesystem::directory_iterator(home.path),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1) << "a temporary file was left beside the options file";
}

// While alive, the process cannot pass over file permissions, even as root: what the
// player's own account may not read or write, the test may not either.
struct WithoutPermissionOverride {
    WithoutPermissionOverride() {
        syscall(SYS_capget, &header, saved);
        // The change is made on a copy, because the destructor needs the saved sets as they were.
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        // Both capabilities have numbers below 32, so their bits lie in the first of the two
        // structures that version 3 uses. They leave the effective set but stay in the permitted
        // one, which is what allows the destructor to raise them again. For an account that never
        // had them nothing changes.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &header, reduced);
    }
    ~WithoutPermissionOverride() { syscall(SYS_capset, &header, saved); }
    // Pid 0 means the calling thread. Both members are initialised before the constructor body
    // hands them to the kernel.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
};

// Counts the direct entries of the directory, with a subdirectory as one whatever it holds.
std::size_t entries_in(const std::string& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir),
                                                  std::filesystem::directory_iterator()));
}

TEST_F(OptionsFile, AFileThatCannotBeRewrittenInPlaceKeepsWhatItHolds) {
    const std::string stored = "highscore=9000\n";
    struct Case {
        const char* name;
        bool directory;
        const char* error;
    };
    for (const Case c : {Case{"read-only file", false, "Permission denied"},
                         Case{"directory", true, "Is a directory"}}) {
        // Clears what the round before left, so the read-only file does not stand in the way of
        // mkdir. In the first round there is nothing to remove, which is no error.
        std::filesystem::remove_all(file());
        if (c.directory) {
            ASSERT_EQ(mkdir(file().c_str(), 0755), 0);
        } else {
            // Written first and locked afterwards, since an ordinary account could not open a 0444
            // file for writing.
            write_file(stored);
            chmod(file().c_str(), 0444);
        }
        highscore = 1;
        // Lives until the end of the round, so the preparation of the next one has its full rights
        // back. Without it root would write to the 0444 file despite its mode.
        WithoutPermissionOverride as_a_player;
        testing::internal::CaptureStderr();
        write_options();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "\nWarning: I could not open the options file for write:\n" + file() +
                      "\nThe error that occured was:\n" + c.error + "\n\n")
            << c.name;
        if (c.directory)
            EXPECT_TRUE(std::filesystem::is_directory(file())) << c.name;
        else
            EXPECT_EQ(read_file(file()), stored) << c.name;
        EXPECT_EQ(entries_in(home.path), 1u) << c.name << ": a temporary file was left";
    }
}

TEST_F(OptionsFile, ADirectoryInPlaceOfTheFileWarnsOnReadAndLeavesTheDefaults) {
    // On Linux fopen() opens a directory for reading without complaint, and it is the first read
    // that fails with EISDIR. A check of the open alone would not produce this warning.
    ASSERT_EQ(mkdir(file().c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    read_options();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nWarning: I could not open the options file for read:\n" + file() +
                  "\nThe error that occured was:\nIs a directory\n\n");
    EXPECT_EQ(test::current_settings(), defaults);
}

TEST_F(OptionsFile, TheRewrittenFileHasOrdinaryPermissions) {
    write_options();
    struct stat st;
    ASSERT_EQ(stat(file().c_str(), &st), 0);
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
    // file should have mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

} // namespace
} // namespace pyrrhex

namespace pyrrhex {
namespace {

// What the player made of the file survives a rewrite: a link stays a link to the same
// file, private permissions stay private, and a home the game may not add files to still
// gets its settings.
TEST_F(OptionsFile, ARewriteKeepsTheLinkThePermissionsAndAHomeWithoutRoom) {
    const std::string kept = home.path + "/dotfiles";
    ASSERT_EQ(mkdir(kept.c_str(), 0755), 0);
    const std::string target = kept + "/pyrrhex";
    {
        // Written by hand because write_file() writes to file(), which is to become the link.
        FILE* f = std::fopen(target.c_str(), "w");
        std::fputs("highscore=9000\n", f);
        std::fclose(f);
    }
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(symlink(target.c_str(), file().c_str()), 0);
    highscore = 1234;
    testing::internal::CaptureStderr();
    write_options();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    struct stat st;
    // lstat() looks at the link itself, whereas the stat() further down follows it to the target.
    ASSERT_EQ(lstat(file().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    EXPECT_NE(read_file(target).find("highscore=1234\n"), std::string::npos);
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(entries_in(kept), 1u) << "a temporary file was left beside the target";

    // A private file replaced by its new version stays private.
    std::filesystem::remove(file());
    write_file("highscore=9000\n");
    ASSERT_EQ(chmod(file().c_str(), 0600), 0);
    write_options();
    ASSERT_EQ(stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A home the player may not add files to: the file is rewritten where it stands.
    ASSERT_EQ(chmod(file().c_str(), 0644), 0);
    // Mode 0555 forbids new entries, so no temporary file can be made here, while the options file
    // itself stays writable for its owner.
    ASSERT_EQ(chmod(home.path.c_str(), 0555), 0);
    highscore = 4321;
    {
        // Root would pass over the 0555 without this. The block ends the restriction as soon as
        // the write is checked.
        WithoutPermissionOverride as_a_player;
        testing::internal::CaptureStderr();
        write_options();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    // Opened again so that the fixture can delete the directory's contents when the test ends.
    chmod(home.path.c_str(), 0755);
    EXPECT_NE(read_file(file()).find("highscore=4321\n"), std::string::npos);
    EXPECT_EQ(entries_in(home.path), 2u) << "only the options file and dotfiles/";
}

} // namespace
} // namespace pyrrhex
