// SPDX-License-Identifier: MIT
// The operating system on Windows: paths in UTF-8 above this file and in UTF-16 below it,
// the executable's own path from the loader, the settings in %APPDATA%\Pyrrhex\ when HOME
// is not set, a file replaced by MoveFileExW once it is on disk (or overwritten where it
// stands so that it always reads whole), and a fatal error shown in a message box when the
// game has no terminal to print it to.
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

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr DWORD disk_quota_exceeded = 1295;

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
    case disk_quota_exceeded:
    case ERROR_NOT_ENOUGH_QUOTA:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

SystemCallFault system_call_fault = nullptr;

// Whether the test seam fails this call instead of letting it run; GetLastError then says
// why.
bool fails(const char* call) {
    const int error = system_call_fault ? system_call_fault(call) : 0;
    if (error == 0) return false;
    SetLastError(static_cast<DWORD>(error));
    return true;
}

// CloseHandle, whose handle is gone whatever it answers.
bool close_handle(HANDLE h) {
    const int injected = system_call_fault ? system_call_fault("CloseHandle") : 0;
    const bool closed = CloseHandle(h) != 0;
    if (injected == 0) return closed;
    SetLastError(static_cast<DWORD>(injected));
    return false;
}

// The last system error, never 0 for a call that failed.
DWORD last_error() {
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_WRITE_FAULT;
}

// Writes count bytes of text at the file's position. Returns how many reached it.
std::size_t write_all(HANDLE f, const char* text, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count - done, 1 << 20));
        if (fails("WriteFile") || !WriteFile(f, text + done, chunk, &written, nullptr) ||
            written == 0) {
            if (GetLastError() == 0) SetLastError(ERROR_DISK_FULL);
            break;
        }
        done += written;
    }
    return done;
}

// Moves the file's position, or its end, to offset.
bool seek(HANDLE f, std::size_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    return !fails("SetFilePointerEx") && SetFilePointerEx(f, to, nullptr, FILE_BEGIN);
}
bool set_length(HANDLE f, std::size_t length) {
    return seek(f, length) && !fails("SetEndOfFile") && SetEndOfFile(f);
}

// Writes contents to a new file at path and makes it reach the disk. Returns 0 or the
// system error of what failed (the file may then be left behind); created tells whether
// the file was made at all.
DWORD write_durably(const std::wstring& path, const std::string& contents, bool& created) {
    const HANDLE f = fails("CreateFileW new")
                         ? INVALID_HANDLE_VALUE
                         : CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    created = f != INVALID_HANDLE_VALUE;
    if (!created) return last_error();
    DWORD error = 0;
    if (write_all(f, contents.data(), contents.size()) < contents.size() ||
        fails("FlushFileBuffers") || !FlushFileBuffers(f))
        error = last_error();
    if (!close_handle(f) && error == 0) error = last_error();
    return error;
}

// Overwrites an open file with contents so that it reads as its old text or as the new
// one at every moment: lengthened first where the new text is longer (the zero bytes at
// its end read as nothing), then one write puts the new text over the old bytes, padded
// with newlines to the old length (empty lines, which the options file's reader skips);
// only once that is on disk is the file cut to the new text. A write that stops half way
// puts the old bytes back.
DWORD overwrite(HANDLE f, const std::string& contents) {
    LARGE_INTEGER length;
    if (fails("GetFileSizeEx") || !GetFileSizeEx(f, &length)) return last_error();
    const auto old_size = static_cast<std::size_t>(length.QuadPart);
    std::string old(old_size, '\0');
    for (std::size_t done = 0; done < old_size;) {
        DWORD read = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(old_size - done, 1 << 20));
        if (fails("ReadFile") || !ReadFile(f, old.data() + done, chunk, &read, nullptr))
            return last_error();
        if (read == 0) return ERROR_READ_FAULT; // shorter than it said: someone else writes it
        done += read;
    }
    const std::size_t size = std::max(old_size, contents.size());
    if (size > old_size && !set_length(f, size)) {
        const DWORD error = last_error();
        set_length(f, old_size);
        return error;
    }
    std::string padded = contents;
    padded.resize(size, '\n');
    const std::size_t written = seek(f, 0) ? write_all(f, padded.data(), size) : 0;
    if (written < size) {
        const DWORD error = last_error();
        old.resize(size, '\n');
        if (seek(f, 0)) write_all(f, old.data(), written);
        set_length(f, old_size);
        return error;
    }
    if (fails("FlushFileBuffers") || !FlushFileBuffers(f)) return last_error();
    // The new text is on disk: the padding goes.
    if (set_length(f, contents.size()) && !fails("FlushFileBuffers")) FlushFileBuffers(f);
    return 0;
}

// Rewrites the file where it stands: for a folder that takes no new file beside the old
// one. No file there is the error of the file that could not be made.
DWORD write_in_place(const std::wstring& target, const std::string& contents, DWORD create_error) {
    const HANDLE f =
        fails("CreateFileW in place")
            ? INVALID_HANDLE_VALUE
            : CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD error = last_error();
        return error == ERROR_FILE_NOT_FOUND ? create_error : error;
    }
    const DWORD error = overwrite(f, contents);
    close_handle(f); // what could fail has been flushed
    return error;
}

// The temporary of the file base: its name, a dot, the writing process's id and ".new".
std::wstring temporary_of(const std::wstring& target) {
    return target + L"." + std::to_wstring(GetCurrentProcessId()) + L".new";
}

bool is_temporary_of(const std::wstring& name, const std::wstring& base) {
    const std::wstring suffix = L".new";
    if (name.size() <= base.size() + 1 + suffix.size() || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != L'.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::size_t digits_end = name.size() - suffix.size();
    for (std::size_t i = base.size() + 1; i < digits_end; ++i)
        if (name[i] < L'0' || name[i] > L'9') return false;
    return true;
}

// Removes from the folder the temporaries of base that writes killed before their move
// left: plain files only, never a folder or a link. A write under way holds its temporary
// open without sharing it, so another game's write cannot remove it.
void remove_leftovers(const std::wstring& folder, const std::wstring& base) {
    WIN32_FIND_DATAW found;
    const HANDLE search = fails("FindFirstFileW")
                              ? INVALID_HANDLE_VALUE
                              : FindFirstFileW((folder + base + L".*.new").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!is_temporary_of(found.cFileName, base) ||
            (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            continue;
        if (!fails("DeleteFileW")) DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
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

void set_system_call_fault(SystemCallFault fault) {
    system_call_fault = fault;
}

int replace_file(const std::string& path, const std::string& contents) {
    const std::wstring target = wide(path);
    std::size_t end = target.size();
    while (end > 0 && !is_separator(target[end - 1]))
        --end;
    const std::wstring folder = target.substr(0, end);
    const std::wstring base = target.substr(end);
    // Only a file that could be rewritten in place is replaced: one the player made
    // read-only, or a directory, keeps what it holds.
    const HANDLE old_file =
        fails("CreateFileW") ? INVALID_HANDLE_VALUE
                             : CreateFileW(target.c_str(), GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old_file != INVALID_HANDLE_VALUE)
        CloseHandle(old_file);
    else if (GetLastError() != ERROR_FILE_NOT_FOUND)
        return errno_of(last_error());
    remove_leftovers(folder, base);
    // The new file is written beside the old one and moved over it only once every byte is
    // on disk, so a full disk, a failed write or a kill keeps what the old one holds.
    const std::wstring temp = temporary_of(target);
    bool created = false;
    DWORD error = write_durably(temp, contents, created);
    if (!created && error == ERROR_ACCESS_DENIED) {
        error = write_in_place(target, contents, error);
        return error == 0 ? 0 : errno_of(error);
    }
    if (error == 0 &&
        (fails("MoveFileExW") || !MoveFileExW(temp.c_str(), target.c_str(),
                                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)))
        error = last_error();
    if (error != 0 && created && !fails("DeleteFileW")) DeleteFileW(temp.c_str());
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

void show_warning(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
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
