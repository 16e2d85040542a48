// SPDX-License-Identifier: MIT
// The operating system on Windows: paths in UTF-8 above this file and in UTF-16 below it,
// the executable's own path from the loader, the settings in %APPDATA%\Pyrrhex\ when HOME
// is not set, a file replaced by MoveFileExW once it is on disk, and a fatal error shown in
// a message box when the game has no terminal to print it to.
#include "system/system.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <io.h>
#include <vector>

namespace pyrrhex {

namespace {

std::wstring wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

bool is_separator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The value of an environment variable in UTF-8; empty when it is unset or empty.
std::string environment(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value ? utf8(value) : std::string();
}

// A program built for the desktop gets no console: started from one, it borrows its
// parent's, so that --help and every message print there. Standard streams the starter
// redirected (to a file or a pipe) are kept as they are. Runs before main.
bool attach_to_terminal() {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err != nullptr && err != INVALID_HANDLE_VALUE && GetFileType(err) != FILE_TYPE_UNKNOWN)
        return true;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    const struct {
        DWORD id;
        FILE* stream;
    } streams[] = {{STD_OUTPUT_HANDLE, stdout}, {STD_ERROR_HANDLE, stderr}};
    for (const auto& s : streams) {
        const HANDLE h = GetStdHandle(s.id);
        if (h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN)
            std::freopen("CONOUT$", "w", s.stream);
    }
    return true;
}

const bool has_terminal = attach_to_terminal();

// The errno value nearest to a system error, for the messages that name it.
int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

// Writes contents to a new file at path and makes it reach the disk. Returns 0 or the
// system error of what failed (the file may then be left behind).
DWORD write_durably(const std::wstring& path, const std::string& contents, DWORD disposition) {
    const HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD error = 0;
    std::size_t done = 0;
    while (error == 0 && done < contents.size()) {
        DWORD written = 0;
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(contents.size() - done, 1 << 20));
        if (!WriteFile(f, contents.data() + done, chunk, &written, nullptr) || written == 0)
            error = GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
        done += written;
    }
    if (error == 0 && !FlushFileBuffers(f)) error = GetLastError();
    if (!CloseHandle(f) && error == 0) error = GetLastError();
    return error;
}

} // namespace

std::string executable_dir() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return "";
        if (n < path.size()) {
            std::wstring exe(path.data(), n);
            std::size_t end = exe.size();
            while (end > 0 && !is_separator(exe[end - 1]))
                --end;
            return utf8(exe.substr(0, end));
        }
        path.resize(path.size() * 2); // a long path was cut short: ask again with room
    }
}

bool is_absolute_path(const std::string& path) {
    // C:\..., C:/..., a path from the drive's root (\...), and \\server\share\...
    if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return true;
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

std::string canonical_path(const std::string& path) {
    const std::wstring name = wide(path);
    // FILE_FLAG_BACKUP_SEMANTICS opens a directory as well as a file.
    const HANDLE h =
        CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "";
    std::vector<wchar_t> out(MAX_PATH);
    DWORD n = GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()), 0);
    if (n >= out.size()) {
        out.resize(n + 1);
        n = GetFinalPathNameByHandleW(h, out.data(), static_cast<DWORD>(out.size()), 0);
    }
    CloseHandle(h);
    std::wstring final_path;
    if (n > 0 && n < out.size()) {
        final_path.assign(out.data(), n);
    } else {
        // Without the final path (an older system, some network drives), the full path
        // still has no "." or "..".
        const DWORD full = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
        if (full == 0) return "";
        std::vector<wchar_t> buffer(full);
        const DWORD m = GetFullPathNameW(name.c_str(), full, buffer.data(), nullptr);
        if (m == 0 || m >= full) return "";
        final_path.assign(buffer.data(), m);
    }
    // The final path comes with the long-path prefix, \\?\C:\... or \\?\UNC\server\...;
    // the familiar form names the same place.
    if (final_path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        final_path = L"\\\\" + final_path.substr(8);
    else if (final_path.compare(0, 4, L"\\\\?\\") == 0)
        final_path = final_path.substr(4);
    while (final_path.size() > 3 && is_separator(final_path.back()))
        final_path.pop_back();
    return utf8(final_path);
}

std::string settings_dir() {
    const std::string home = environment(L"HOME");
    if (!home.empty()) return is_separator(static_cast<wchar_t>(home.back())) ? home : home + "\\";
    const std::string appdata = environment(L"APPDATA");
    if (appdata.empty()) return ".\\";
    const std::string dir =
        appdata + (is_separator(static_cast<wchar_t>(appdata.back())) ? "" : "\\") + "Pyrrhex\\";
    // Made on first use; when that fails, opening the file there fails and tells why.
    CreateDirectoryW(wide(dir).c_str(), nullptr);
    return dir;
}

FILE* open_file(const std::string& path, const char* mode) {
    return _wfopen(wide(path).c_str(), wide(mode).c_str());
}

int replace_file(const std::string& path, const std::string& contents) {
    const std::wstring target = wide(path);
    // Only a file that could be rewritten in place is replaced: one the player made
    // read-only, or a directory, keeps what it holds.
    const HANDLE old_file = CreateFileW(target.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old_file != INVALID_HANDLE_VALUE)
        CloseHandle(old_file);
    else if (GetLastError() != ERROR_FILE_NOT_FOUND)
        return errno_of(GetLastError());
    // The new file is written beside the old one and moved over it only once every byte is
    // on disk, so a full disk or a failed write keeps what the old one holds.
    const std::wstring temp = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".new";
    DWORD error = write_durably(temp, contents, CREATE_ALWAYS);
    if (error == ERROR_ACCESS_DENIED) {
        // A directory that takes no new file: the old one is rewritten in place.
        return errno_of(write_durably(target, contents, TRUNCATE_EXISTING));
    }
    if (error == 0 && !MoveFileExW(temp.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) DeleteFileW(temp.c_str());
    return error == 0 ? 0 : errno_of(error);
}

void set_environment(const char* name, const char* value) {
    // _wputenv changes what the C library's getenv (and so SDL) reads and what a child
    // process inherits; "NAME=" removes the variable.
    const std::wstring entry = wide(name) + L"=" + (value ? wide(value) : std::wstring());
    _wputenv(entry.c_str());
}

// Classic SDL 1.2 draws a Windows window without OpenGL and never scales it.
bool opengl_is_software() {
    return false;
}

void show_fatal_message(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    if (has_terminal) return;
    // The same text without the blank lines that set it apart on a terminal.
    const std::size_t first = text.find_first_not_of('\n');
    const std::size_t last = text.find_last_not_of('\n');
    const std::string shown =
        first == std::string::npos ? text : text.substr(first, last - first + 1);
    MessageBoxW(nullptr, wide(shown).c_str(), L"Pyrrhex", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace pyrrhex
