// SPDX-License-Identifier: MIT
// The POSIX side of the operating-system seam: paths, the settings directory, the
// environment and the file replaced whole.
#include "system/system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace pyrrhex;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SystemPosix, TellsAbsolutePaths) {
    const struct {
        const char* path;
        bool absolute;
    } cases[] = {{"/usr/share", true}, {"/", true},    {"share/games", false},
                 {"../share", false},  {"./x", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(is_absolute_path(c.path), c.absolute) << c.path;
}

TEST(SystemPosix, FindsTheExecutablesDirectoryAndCanonicalPaths) {
    const std::string dir = executable_dir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(is_absolute_path(dir));
    // Leaves the directory and comes back by name: for "/opt/game/" the search starts before the
    // final slash, finds the one at 4 and yields "game/", so "/opt/game/../game/" must resolve to
    // "/opt/game".
    EXPECT_EQ(canonical_path(dir + "../" + dir.substr(dir.rfind('/', dir.size() - 2) + 1)),
              dir.substr(0, dir.size() - 1));
    EXPECT_EQ(canonical_path("/nonexistent-pyrrhex-dir/x"), "");
}

TEST(SystemPosix, SettingsLiveInHomeOrTheCurrentDirectory) {
    const char* old = std::getenv("HOME");
    // Copied because changing HOME may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    set_environment("HOME", "/home/rosa");
    EXPECT_EQ(settings_dir(), "/home/rosa/");
    set_environment("HOME", nullptr);
    EXPECT_EQ(std::getenv("HOME"), nullptr);
    EXPECT_EQ(settings_dir(), "./");
    // If HOME was unset at the start, the null call above has already left it so.
    if (old) set_environment("HOME", saved.c_str());
}

TEST(SystemPosix, ReplacesAFileWholeThroughALinkKeepingItsMode) {
    // A writable array, since mkdtemp fills in the X's in place.
    char dir[] = "/tmp/pyrrhex-system-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string target = std::string(dir) + "/real";
    const std::string link = std::string(dir) + "/link";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // replacement. It is longer than "new\n", so an overwrite without truncation would leave a
    // visible tail.
    std::ofstream(target) << "old contents that are longer";
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

    EXPECT_EQ(replace_file(link, "new\n"), 0);
    struct stat st;
    // lstat examines the link itself, where stat would follow it to the target.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_all(target), "new\n");
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // A directory in the file's place is no file to replace: the error comes back.
    const std::string subdir = std::string(dir) + "/sub";
    ASSERT_EQ(mkdir(subdir.c_str(), 0700), 0);
    EXPECT_NE(replace_file(subdir, "x"), 0);

    // rmdir takes only empty directories, so the entries go first.
    unlink(link.c_str());
    unlink(target.c_str());
    rmdir(subdir.c_str());
    rmdir(dir);
}

} // namespace
