// SPDX-License-Identifier: MIT
// The Windows side of the operating-system seam, run under wine by a cross build: paths,
// the settings directory in %APPDATA%, names outside ASCII, the environment and the file
// replaced whole over an existing one, under faults and kills at each of its calls, and the
// temporaries of killed writes removed.
#include "system/system.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The options file under faults: every system call of a replacement failed in turn with a
// full disk, a write fault and a full quota, or the process killed there (a child run of
// this program, ended by TerminateProcess at that call), moved over the old file or, in a
// folder that takes no new file, rewritten in place, over an old file shorter and longer
// than the new one. Afterwards the file holds the old text or the new one whole: the old
// text at most followed by zero bytes, the new one at most by newlines, both of which the
// options file's reader skips. The next write leaves nothing beside it.
struct Plan {
    std::vector<std::string> calls;
    int fail_at = -1;
    DWORD error = 0; // 0 ends the process there
    bool no_new_file = false;
};
Plan plan;
constexpr UINT killed_status = 99;

int planned_fault(const char* call) {
    if (plan.no_new_file && std::string(call) == "CreateFileW new") return ERROR_ACCESS_DENIED;
    const int n = static_cast<int>(plan.calls.size());
    plan.calls.emplace_back(call);
    if (n != plan.fail_at) return 0;
    if (plan.error == 0) TerminateProcess(GetCurrentProcess(), killed_status);
    return static_cast<int>(plan.error);
}

const std::string new_text = "highscore=12345\nhighscorer=NEW HOLDER\ndetails=normal\n";
const std::string short_old = "highscore=9\ndetails=zen\n";
const std::string long_old =
    "highscore=9000\nhighscorer=OLD HOLDER\ndetails=zen\n" + std::string(2000, '#') + "\n";

// Whether now is text, whole, followed by nothing but padding.
bool whole_then(const std::string& now, const std::string& text, char padding) {
    return now.compare(0, text.size(), text) == 0 &&
           now.find_first_not_of(padding, text.size()) == std::string::npos;
}
bool old_or_new(const std::string& now, const std::string& old) {
    return whole_then(now, old, '\0') || whole_then(now, new_text, '\n');
}

std::vector<std::string> entries_of(const std::string& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide(dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.emplace_back(name.begin(), name.end());
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void put(const std::string& path, const std::string& text) {
    FILE* f = open_file(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// Runs this program again to replace file under the plan, until the call that ends it.
DWORD write_killed_at(const std::string& file, int at, bool no_new_file) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    set_environment("PYRRHEX_KILLED_WRITE",
                    (std::to_string(at) + (no_new_file ? " 1 " : " 0 ") + file).c_str());
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=SystemWindowsKilled.*";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &child))
        return GetLastError();
    set_environment("PYRRHEX_KILLED_WRITE", nullptr);
    WaitForSingleObject(child.hProcess, 60000);
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    return status;
}

// The child's side: the write, ended at the planned call.
TEST(SystemWindowsKilled, WritesUntilTheCallThatEndsIt) {
    // The plan names the file in UTF-8, which the narrow environment would not keep.
    const wchar_t* plan_text = _wgetenv(L"PYRRHEX_KILLED_WRITE");
    if (!plan_text) GTEST_SKIP() << "run by the fault test only";
    const std::wstring w = plan_text;
    std::string utf8(w.size() * 4, '\0');
    utf8.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), utf8.data(),
                            static_cast<int>(utf8.size()), nullptr, nullptr)));
    const char* what = utf8.c_str();
    int at = 0, no_new_file = 0, used = 0;
    std::sscanf(what, "%d %d %n", &at, &no_new_file, &used);
    plan = Plan{};
    plan.fail_at = at;
    plan.no_new_file = no_new_file != 0;
    set_system_call_fault(planned_fault);
    replace_file(what + used, new_text);
    std::exit(3); // the planned call never came
}

TEST(SystemWindows, EveryFailedOrKilledCallLeavesTheOldFileOrTheNewOneWhole) {
    const std::string dir = fresh_dir();
    const std::string file = dir + "\\.pyrrhex";
    const std::string leftover = dir + "\\.pyrrhex.4242.new";
    const std::vector<std::string> only_the_file{".pyrrhex"};
    int tried = 0;
    for (const bool no_new_file : {false, true})
        for (const std::string* old : {&short_old, &long_old}) {
            const std::string shape = std::string(no_new_file ? "in place" : "moved") +
                                      (old == &short_old ? ", shorter old" : ", longer old");
            const auto prepare = [&] {
                put(file, *old);
                put(leftover, "highscore=1");
            };
            prepare();
            plan = Plan{};
            plan.no_new_file = no_new_file;
            set_system_call_fault(planned_fault);
            EXPECT_EQ(replace_file(file, new_text), 0) << shape;
            set_system_call_fault(nullptr);
            EXPECT_EQ(read_all(file), new_text) << shape;
            EXPECT_EQ(entries_of(dir), only_the_file) << shape;
            const std::vector<std::string> calls = plan.calls;
            ASSERT_GE(calls.size(), 4u) << shape;
            for (int at = 0; at < static_cast<int>(calls.size()); ++at)
                for (const DWORD error : {DWORD{ERROR_DISK_FULL}, DWORD{ERROR_WRITE_FAULT},
                                          DWORD{1295} /* ERROR_DISK_QUOTA_EXCEEDED */, DWORD{0}}) {
                    const std::string what = shape + ", call " + std::to_string(at) + " (" +
                                             calls[at] + ") " +
                                             (error ? std::to_string(error) : "killed");
                    prepare();
                    int result = 0;
                    if (error == 0) {
                        EXPECT_EQ(write_killed_at(file, at, no_new_file), killed_status) << what;
                    } else {
                        plan = Plan{};
                        plan.no_new_file = no_new_file;
                        plan.fail_at = at;
                        plan.error = error;
                        set_system_call_fault(planned_fault);
                        result = replace_file(file, new_text);
                        set_system_call_fault(nullptr);
                    }
                    ++tried;
                    const std::string now = read_all(file);
                    EXPECT_TRUE(old_or_new(now, *old)) << what << ": " << now.substr(0, 80);
                    if (error != 0 && result == 0) {
                        EXPECT_TRUE(whole_then(now, new_text, '\n'))
                            << what << ": no error, no new file";
                    }
                    DeleteFileW(wide(leftover).c_str());
                    EXPECT_EQ(replace_file(file, new_text), 0) << what;
                    EXPECT_EQ(read_all(file), new_text) << what;
                    EXPECT_EQ(entries_of(dir), only_the_file) << what << ": a temporary was left";
                }
        }
    std::printf("%d faults and kills tried\n", tried);
    DeleteFileW(wide(file).c_str());
    RemoveDirectoryW(wide(dir).c_str());
}

TEST(SystemWindows, OnlyTheGamesOwnTemporariesAreRemoved) {
    const std::string dir = fresh_dir();
    put(dir + "\\.pyrrhex.17.new", "left by a killed write");
    const std::vector<std::string> kept{".pyrrhex.1a.new", ".pyrrhex.77.new", ".pyrrhex.88.new",
                                        ".pyrrhex.backup", ".pyrrhex.new"};
    put(dir + "\\" + kept[0], "mine");
    ASSERT_TRUE(CreateDirectoryW(wide(dir + "\\" + kept[1]).c_str(), nullptr));
    put(dir + "\\" + kept[3], "mine");
    put(dir + "\\" + kept[4], "mine");
    // Another game's write under way holds its temporary without sharing it.
    const HANDLE busy = CreateFileW(wide(dir + "\\" + kept[2]).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);
    EXPECT_EQ(replace_file(dir + "\\.pyrrhex", new_text), 0);
    CloseHandle(busy);
    std::vector<std::string> expected = kept;
    expected.push_back(".pyrrhex");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries_of(dir), expected);
    for (const std::string& name : entries_of(dir)) {
        DeleteFileW(wide(dir + "\\" + name).c_str());
        RemoveDirectoryW(wide(dir + "\\" + name).c_str());
    }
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
