// SPDX-License-Identifier: MIT
// The options file under faults: every system call of a write failed in turn with a full
// disk, an I/O error and a full quota, or the process killed there, in a home that takes a
// new file and in one that does not, over an old file shorter and longer than the new one.
// Afterwards the file reads as the old settings or as the new ones, never as less; a write
// that warns of nothing left the new file exactly; and the next write removes whatever
// temporary a killed one left.
#include "harness.h"
#include "settings/settings.h"
#include "settings_value.h"
#include "system/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pyrrhex {
namespace {

using test::read_file;
using test::TempDir;

// The seam's plan: the calls of one write as they come, and the one that fails.
struct Plan {
    std::vector<std::string> calls;
    int fail_at = -1; // the index of the call that fails, or -1
    int error = 0;    // what it fails with; 0 kills the process there
    // Calls the system always refuses: a home that takes no new file (mkstemp: EACCES), a
    // file system that reserves no room (fallocate: EOPNOTSUPP).
    std::vector<std::pair<std::string, int>> refused;
};
Plan plan;

int planned_fault(const char* call) {
    for (const auto& [name, error] : plan.refused)
        if (name == call) return error;
    const int n = static_cast<int>(plan.calls.size());
    plan.calls.emplace_back(call);
    if (n != plan.fail_at) return 0;
    if (plan.error == 0) raise(SIGKILL);
    return plan.error;
}

using test::Settings;

// The settings as the game reads them from the file.
Settings as_read() {
    set_default_options();
    testing::internal::CaptureStderr();
    read_options();
    testing::internal::GetCapturedStderr();
    return test::current_settings();
}

// The old file says zen and hard where the new one says normal, so a file that mixed the
// two would read as neither.
const Settings old_settings{9000, "OLD HOLDER", 1, 1, 1, 2, 3};
const Settings new_settings{12345, "NEW HOLDER", 0, 2, 2, 8, 0};
const std::string short_old = "highscore=9000\nhighscorer=OLD HOLDER\ndetails=zen\ndiff1=hard\n"
                              "diff2=hard\neffects=2\nmusic=3\n";
// The game's own file with a long note of the player's below it.
std::string long_old() {
    test::set_settings(old_settings);
    TempDir dir;
    setenv("HOME", dir.path.c_str(), 1);
    write_options();
    std::string text = read_file(dir.path + "/.pyrrhex");
    for (int i = 0; i < 100; ++i)
        text += "# the player's own note, line " + std::to_string(i) + "\n";
    return text;
}

const std::pair<std::string, int> no_new_file{"mkstemp", EACCES};
const std::pair<std::string, int> no_reserving{"fallocate", EOPNOTSUPP};

struct Shape {
    const char* name;
    std::vector<std::pair<std::string, int>> refused;
    bool old_is_long;
};
const Shape shapes[] = {
    {"a new file renamed over a shorter one", {}, false},
    {"a new file renamed over a longer one", {}, true},
    {"rewritten in place over a shorter one", {no_new_file}, false},
    {"rewritten in place over a longer one", {no_new_file}, true},
    {"rewritten in place, no room reserved, over a shorter one",
     {no_new_file, no_reserving},
     false},
    {"rewritten in place, no room reserved, over a longer one", {no_new_file, no_reserving}, true}};

class OptionsFileFaults : public ::testing::Test {
  protected:
    void SetUp() override { setenv("HOME", home.path.c_str(), 1); }
    void TearDown() override { set_system_call_fault(nullptr); }
    std::string file() const { return home.path + "/.pyrrhex"; }
    std::string leftover() const { return home.path + "/.pyrrhex.Ab3dE9.new"; }
    // The old file, and a temporary that a killed write left beside it.
    void prepare(const std::string& old_text) {
        std::filesystem::remove_all(home.path);
        std::filesystem::create_directory(home.path);
        std::ofstream(file(), std::ios::binary) << old_text;
        std::ofstream(leftover(), std::ios::binary) << "# Pyrrhex options file\n\nhighsc";
        test::set_settings(new_settings);
    }
    // Runs one write under the plan: here, or in a child killed by the plan. Returns what
    // it warned of.
    std::string write_under(const Plan& p) {
        plan = p;
        set_system_call_fault(planned_fault);
        if (p.fail_at >= 0 && p.error == 0) {
            const pid_t child = fork();
            if (child == 0) {
                write_options();
                _exit(0);
            }
            int status = 0;
            waitpid(child, &status, 0);
            set_system_call_fault(nullptr);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "the write ended before its call " << p.fail_at;
            return "";
        }
        testing::internal::CaptureStderr();
        write_options();
        set_system_call_fault(nullptr);
        return testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(home.path))
            names.push_back(e.path().filename().string());
        return names;
    }
    TempDir home;
};

TEST_F(OptionsFileFaults, EveryFailedOrKilledCallLeavesTheOldFileOrTheNewOneWhole) {
    const std::string long_text = long_old();
    test::set_settings(new_settings);
    setenv("HOME", home.path.c_str(), 1);
    write_options();
    const std::string new_text = read_file(file());
    const std::vector<std::string> only_the_file{".pyrrhex"};
    int tried = 0;
    for (const Shape& shape : shapes) {
        const std::string old_text = shape.old_is_long ? long_text : short_old;
        // The calls of a write that nothing disturbs.
        prepare(old_text);
        Plan normal;
        normal.refused = shape.refused;
        EXPECT_EQ(write_under(normal), "") << shape.name;
        EXPECT_EQ(read_file(file()), new_text) << shape.name;
        EXPECT_EQ(entries(), only_the_file) << shape.name << ": the leftover stays";
        const std::vector<std::string> calls = plan.calls;
        ASSERT_GE(calls.size(), 5u) << shape.name;

        for (int at = 0; at < static_cast<int>(calls.size()); ++at)
            for (const int error : {ENOSPC, EIO, EDQUOT, 0}) {
                const std::string what = std::string(shape.name) + ", call " + std::to_string(at) +
                                         " (" + calls[at] + ") " +
                                         (error ? std::strerror(error) : "killed");
                prepare(old_text);
                Plan p = normal;
                p.fail_at = at;
                p.error = error;
                const std::string warned = write_under(p);
                ++tried;
                const Settings read = as_read();
                EXPECT_TRUE(read == old_settings || read == new_settings) << what << ": " << read;
                // Without a warning the new text is there, at most followed by empty lines.
                const std::string now = read_file(file());
                if (error != 0 && warned.empty()) {
                    EXPECT_TRUE(now.compare(0, new_text.size(), new_text) == 0 &&
                                now.find_first_not_of('\n', new_text.size()) == std::string::npos)
                        << what << ": no warning, but no new file";
                }
                if (!warned.empty()) {
                    EXPECT_EQ(warned, "\nWarning: I could not open the options file for write:\n" +
                                          file() + "\nThe error that occured was:\n" +
                                          std::strerror(error) + "\n\n")
                        << what;
                }
                // The next write, undisturbed, stores the new file and clears what was left.
                std::filesystem::remove(leftover());
                test::set_settings(new_settings);
                EXPECT_EQ(write_under(normal), "") << what;
                EXPECT_EQ(read_file(file()), new_text) << what;
                EXPECT_EQ(entries(), only_the_file) << what << ": a temporary was left";
            }
    }
    std::cout << tried << " faults and kills tried\n";
}

TEST_F(OptionsFileFaults, OnlyTheGamesOwnTemporariesAreRemoved) {
    prepare(short_old);
    const std::string dir = home.path + "/";
    // Left by killed writes: removed.
    std::ofstream(dir + ".pyrrhex.q7Z0aB.new") << "";
    // The player's own, or no plain file of this user's: kept.
    const char* kept[] = {".pyrrhex.backup",     ".pyrrhex.Ab3dE9.new.txt", ".pyrrhex.Ab3dE.new",
                          ".pyrrhex.Ab-dE9.new", "x.pyrrhex.Ab3dE9.new",    ".pyrrhex.link01.new",
                          ".pyrrhex.folder.new", ".pyrrhex.theirs.new"};
    for (const char* name : {kept[0], kept[1], kept[2], kept[3], kept[4], kept[7]})
        std::ofstream(dir + name) << "mine";
    // Only root can give a file to another user; elsewhere (a package build's unprivileged
    // user) that case is left out.
    const bool theirs = chown((dir + kept[7]).c_str(), 4242, 4242) == 0;
    if (!theirs) {
        ASSERT_EQ(errno, EPERM) << std::strerror(errno);
        std::filesystem::remove(dir + kept[7]);
    }
    const std::string elsewhere = home.path + "-target";
    std::ofstream(elsewhere) << "not the game's";
    ASSERT_EQ(symlink(elsewhere.c_str(), (dir + kept[5]).c_str()), 0);
    std::filesystem::create_directory(dir + kept[6]);

    EXPECT_EQ(write_under(Plan{}), "");
    std::vector<std::string> expected(std::begin(kept), std::end(kept) - (theirs ? 0 : 1));
    expected.push_back(".pyrrhex");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> found = entries();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(read_file(elsewhere), "not the game's");
    std::filesystem::remove(elsewhere);
}

TEST_F(OptionsFileFaults, ATemporaryAnotherGameIsWritingIsLeftBe) {
    prepare(short_old);
    const std::string busy = home.path + "/.pyrrhex.Busy01.new";
    const int fd = open(busy.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_EQ(write_under(Plan{}), "");
    EXPECT_TRUE(std::filesystem::exists(busy));
    close(fd);
}

TEST_F(OptionsFileFaults, AFileSizeLimitIsAWarningInEveryPath) {
    for (const bool in_place : {false, true}) {
        prepare(short_old);
        rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 300; // more than the old file, less than the new one
        Plan p;
        if (in_place) p.refused = {no_new_file};
        const pid_t child = fork();
        if (child == 0) {
            // SIGXFSZ at its default, which ends a process that writes past the limit.
            std::signal(SIGXFSZ, SIG_DFL);
            setrlimit(RLIMIT_FSIZE, &small);
            const std::string warned = write_under(p);
            const bool ok = warned.find("File too large") != std::string::npos &&
                            std::signal(SIGXFSZ, SIG_DFL) == SIG_DFL;
            _exit(ok ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (in_place ? "in place: " : "renamed: ") << "status " << status;
        EXPECT_EQ(read_file(file()), short_old);
        EXPECT_EQ(as_read(), old_settings);
    }
}

} // namespace
} // namespace pyrrhex
