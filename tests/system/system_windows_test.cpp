// SPDX-License-Identifier: MIT
// The Windows side of the operating-system seam, run under wine by a cross build: paths,
// the settings directory in %APPDATA%, names outside ASCII, the environment and the file
// replaced whole over an existing one.
#include "system/system.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

using namespace pyrrhex;

std::wstring wide(const std::string& s) {
    std::wstring w(s.size(), L'\0');
    w.resize(static_cast<std::size_t>(MultiByteToWideChar(
        CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), static_cast<int>(w.size()))));
    return w;
}

std::string read_all(const std::string& path) {
    FILE* f = open_file(path, "rb");
    if (!f) return "<none>";
    std::string s;
    char buf[256];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

// A fresh directory under the system's temporary directory, with a name outside ASCII.
std::string fresh_dir() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring dir = std::wstring(temp) + L"pyrrhex-J\u00fcrgen-\u6e2c\u8a66-" +
                       std::to_wstring(GetCurrentProcessId()) + L"-" +
                       std::to_wstring(GetTickCount());
    EXPECT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
    std::string out(dir.size() * 4, '\0');
    out.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, dir.data(), static_cast<int>(dir.size()), out.data(),
                            static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}

TEST(SystemWindows, TellsAbsolutePaths) {
    const struct {
        const char* path;
        bool absolute;
    } cases[] = {{"C:\\Games\\Pyrrhex", true},
                 {"c:/games", true},
                 {"\\\\server\\share", true},
                 {"\\data", true},
                 {"data\\", false},
                 {"C:data", false},
                 {"..\\data", false},
                 {"./data", false},
                 {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(is_absolute_path(c.path), c.absolute) << c.path;
}

TEST(SystemWindows, FindsTheExecutablesDirectoryAndCanonicalPaths) {
    const std::string dir = executable_dir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '\\');
    EXPECT_TRUE(is_absolute_path(dir));
    const std::string parent_name = dir.substr(dir.rfind('\\', dir.size() - 2) + 1);
    EXPECT_EQ(canonical_path(dir + "..\\" + parent_name), dir.substr(0, dir.size() - 1));
    EXPECT_EQ(canonical_path(dir + "no-such-file"), "");

    const std::string odd = fresh_dir();
    const std::string canonical = canonical_path(odd + "\\.\\");
    EXPECT_EQ(canonical.substr(canonical.size() - 12), odd.substr(odd.size() - 12));
    EXPECT_EQ(canonical.find("\\\\?\\"), std::string::npos) << canonical;
    RemoveDirectoryW(wide(odd).c_str());
}

TEST(SystemWindows, SettingsLiveInHomeOrInAppDataMadeWhenMissing) {
    const std::string appdata = fresh_dir();
    set_environment("HOME", "C:\\Users\\rosa");
    EXPECT_EQ(settings_dir(), "C:\\Users\\rosa\\");
    set_environment("HOME", nullptr);
    EXPECT_EQ(std::getenv("HOME"), nullptr);
    set_environment("APPDATA", appdata.c_str());
    const std::string dir = settings_dir();
    EXPECT_EQ(dir, appdata + "\\Pyrrhex\\");
    const DWORD attributes = GetFileAttributesW(wide(dir).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);

    // The options file's place, under a user name outside ASCII, is written and read back.
    const std::string file = dir + ".pyrrhex";
    FILE* f = open_file(file, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("high=42\n", f);
    std::fclose(f);
    EXPECT_EQ(read_all(file), "high=42\n");
    DeleteFileW(wide(file).c_str());
    RemoveDirectoryW(wide(dir).c_str());
    RemoveDirectoryW(wide(appdata).c_str());
}

TEST(SystemWindows, ReplacesAnExistingFileWholeEveryTime) {
    const std::string dir = fresh_dir();
    const std::string file = dir + "\\.pyrrhex";
    for (const char* contents : {"first\n", "second, longer than the first\n", "third\n"}) {
        EXPECT_EQ(replace_file(file, contents), 0);
        EXPECT_EQ(read_all(file), contents);
    }
    // No temporary file is left beside it.
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide(dir + "\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    int entries = 0;
    do {
        ++entries;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    EXPECT_EQ(entries, 3); // ".", ".." and the file

    // A file the player made read-only, and a directory, keep what they are. (Wine run by
    // root lets a read-only file be written, as the system under it does: then there is
    // nothing to keep.)
    ASSERT_TRUE(SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_READONLY));
    const HANDLE probe = CreateFileW(wide(file).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        EXPECT_NE(replace_file(file, "lost\n"), 0);
        EXPECT_EQ(read_all(file), "third\n");
    } else {
        CloseHandle(probe);
    }
    SetFileAttributesW(wide(file).c_str(), FILE_ATTRIBUTE_NORMAL);
    const std::string sub = dir + "\\sub";
    ASSERT_TRUE(CreateDirectoryW(wide(sub).c_str(), nullptr));
    EXPECT_NE(replace_file(sub, "x"), 0);

    DeleteFileW(wide(file).c_str());
    RemoveDirectoryW(wide(sub).c_str());
    RemoveDirectoryW(wide(dir).c_str());
}

TEST(SystemWindows, SetsAndUnsetsEnvironmentVariables) {
    set_environment("PYRRHEX_SYSTEM_TEST", "software");
    ASSERT_NE(std::getenv("PYRRHEX_SYSTEM_TEST"), nullptr);
    EXPECT_STREQ(std::getenv("PYRRHEX_SYSTEM_TEST"), "software");
    wchar_t value[32];
    EXPECT_EQ(GetEnvironmentVariableW(L"PYRRHEX_SYSTEM_TEST", value, 32), 8u);
    set_environment("PYRRHEX_SYSTEM_TEST", nullptr);
    EXPECT_EQ(std::getenv("PYRRHEX_SYSTEM_TEST"), nullptr);
}

} // namespace
