// SPDX-License-Identifier: MIT
// The operating system on Linux and other POSIX systems: /proc for the executable, $HOME
// for the settings, a file replaced by a rename once it is on disk (or overwritten where it
// stands so that it always reads whole), and the X server asked whether OpenGL would draw
// in software.
#include "system/system.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/file.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace pyrrhex {

std::string executable_dir() {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    const std::string path(exe, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

bool is_absolute_path(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string canonical_path(const std::string& path) {
    char canonical[PATH_MAX];
    if (!realpath(path.c_str(), canonical)) return "";
    return canonical;
}

std::string settings_dir() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/";
}

FILE* open_file(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

namespace {

SystemCallFault system_call_fault = nullptr;

// Whether the test seam fails this call instead of letting it run; errno then says why.
bool fails(const char* call) {
    const int error = system_call_fault ? system_call_fault(call) : 0;
    if (error == 0) return false;
    errno = error;
    return true;
}

// close, whose descriptor is gone whatever it answers.
int close_file(int fd) {
    const int injected = system_call_fault ? system_call_fault("close") : 0;
    const int result = close(fd);
    if (injected == 0) return result;
    errno = injected;
    return -1;
}

// While alive, a write past the file-size limit fails with EFBIG instead of ending the
// game with SIGXFSZ.
struct FileSizeLimitAsError {
    FileSizeLimitAsError() {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &saved);
    }
    ~FileSizeLimitAsError() { sigaction(SIGXFSZ, &saved, nullptr); }
    FileSizeLimitAsError(const FileSizeLimitAsError&) = delete;
    FileSizeLimitAsError& operator=(const FileSizeLimitAsError&) = delete;
    struct sigaction saved = {};
};

// Where a file is written: through a symbolic link to the file it names, so that a link
// kept by a dotfile manager stays a link.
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

// Writes the whole of text at fd's position, going on after a short write.
bool write_all(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = fails("write") ? -1 : write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the first count bytes of text at the start of the file. Returns how many of them
// reached it; errno says why the rest did not.
std::size_t write_at_start(int fd, const std::string& text, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = fails("pwrite") ? -1
                                          : pwrite(fd, text.data() + done, count - done,
                                                   static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// Reads the whole file into text, which holds its length.
bool read_whole(int fd, std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = fails("pread") ? -1
                                         : pread(fd, text.data() + done, text.size() - done,
                                                 static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO; // shorter than it said: someone else is writing it
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The largest file this process may write, in bytes.
std::size_t file_size_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return static_cast<std::size_t>(-1);
    return static_cast<std::size_t>(limit.rlim_cur);
}

// Cuts the file back to its old length after a write that failed: true once it is cut. The
// caller reports the write's own error either way; a file that will not be cut either keeps
// past its old text what the failed write left there (zero bytes or newlines), which the
// options file's reader skips.
bool cut_back(int fd, std::size_t old_size) {
    return !fails("ftruncate") && ftruncate(fd, static_cast<off_t>(old_size)) == 0;
}

// Reserves the disk blocks of the file's first size bytes, so that a write over them
// cannot run out of room half way. Where the file system reserves nothing without
// lengthening the file, a longer file is made with zero bytes at its end: the text before
// them reads as it did. Returns 0 or the reason there is no room.
int reserve(int fd, std::size_t old_size, std::size_t size) {
    if (size == 0) return 0;
    if (!fails("fallocate") && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    if (size <= old_size) return 0; // the old blocks are rewritten: no new room is needed
    const int error =
        fails("posix_fallocate") ? errno : posix_fallocate(fd, 0, static_cast<off_t>(size));
    if (error != 0 && !cut_back(fd, old_size)) {
        // Still the longer file: its zero bytes after the text read as nothing, and error,
        // the reason there is no room, is what the caller reports.
    }
    return error;
}

// Overwrites an open file with contents so that it reads as its old text or as the new
// one at every moment: with room reserved first, one write puts the new text over the old
// bytes, padded with newlines to the old length (empty lines, which the options file's
// reader skips); only once that is on disk is the file cut to the new text. A write that
// stops half way puts the old bytes back.
int overwrite(int fd, const std::string& contents) {
    struct stat st;
    if (fails("fstat") || fstat(fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    const auto old_size = static_cast<std::size_t>(st.st_size);
    std::string old(old_size, '\0');
    if (!read_whole(fd, old)) return errno;
    const std::size_t size = std::max(old_size, contents.size());
    if (size > file_size_limit()) return EFBIG;
    if (const int error = reserve(fd, old_size, size)) return error;
    std::string padded = contents;
    padded.resize(size, '\n');
    const std::size_t written = write_at_start(fd, padded, size);
    if (written < size) {
        const int error = errno;
        old.resize(size, '\n');
        write_at_start(fd, old, written);
        if (!cut_back(fd, old_size)) {
            // The old text stands with newlines after it, which read as nothing; error, the
            // reason the write stopped, is what the caller reports.
        }
        return error;
    }
    if (fails("fsync") || fsync(fd) != 0) return errno; // the new text stands, not yet safe
    if (!fails("ftruncate") && ftruncate(fd, static_cast<off_t>(contents.size())) == 0 &&
        !fails("fsync"))
        (void)fsync(fd);
    return 0;
}

// Rewrites the file where it stands: for a directory that takes no new file beside the old
// one. No file there is the error of the file that could not be made.
int write_in_place(const std::string& target, const std::string& contents, int create_error) {
    const int fd =
        fails("open") ? -1 : open(target.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? create_error : errno;
    const int error = overwrite(fd, contents);
    close_file(fd); // what could fail has been synced
    return error;
}

// The temporary of the file base: its name, a dot, mkstemp's six letters or digits and
// ".new", a name no player gives a file of their own (a copy named ".pyrrhex.backup" is
// never taken for one).
constexpr const char* temporary_pattern = ".XXXXXX.new";
constexpr int temporary_suffix = 4; // ".new"

bool is_temporary_of(const char* name, const std::string& base) {
    if (std::strncmp(name, base.c_str(), base.size()) != 0) return false;
    const char* rest = name + base.size();
    if (std::strlen(rest) != std::strlen(temporary_pattern) || rest[0] != '.' ||
        std::strcmp(rest + 7, ".new") != 0)
        return false;
    return std::all_of(rest + 1, rest + 7,
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes from dir the temporaries of base that writes killed before their rename left:
// regular files of this user only, never through a link, and never one that a write under
// way holds locked.
void remove_leftovers(const std::string& dir, const std::string& base) {
    DIR* listing = fails("opendir") ? nullptr : opendir(dir.c_str());
    if (!listing) return;
    const int dir_fd = dirfd(listing);
    for (const dirent* entry; (entry = readdir(listing)) != nullptr;) {
        if (!is_temporary_of(entry->d_name, base)) continue;
        struct stat st;
        if (fails("fstatat") || fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        const int fd = fails("open")
                           ? -1
                           : openat(dir_fd, entry->d_name,
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened;
        if (fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
            !fails("flock") && flock(fd, LOCK_EX | LOCK_NB) == 0 && !fails("unlinkat"))
            unlinkat(dir_fd, entry->d_name, 0);
        close(fd);
    }
    closedir(listing);
}

// Makes a rename in dir reach the disk. A file system that syncs no directory (EINVAL) has
// nothing more to do.
int sync_directory(const std::string& dir) {
    const int fd = fails("open") ? -1 : open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    if ((fails("fsync") || fsync(fd) != 0) && errno != EINVAL) error = errno;
    close_file(fd);
    return error;
}

} // namespace

void set_system_call_fault(SystemCallFault fault) {
    system_call_fault = fault;
}

int replace_file(const std::string& path, const std::string& contents) {
    const FileSizeLimitAsError file_size_limit_as_error;
    const std::string target = write_target(path);
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
    // Only a file that could be rewritten in place is replaced: one the player made
    // read-only, or one that is no file at all, keeps what it holds.
    const int old_file =
        fails("open") ? -1 : open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (old_file >= 0)
        close(old_file);
    else if (errno != ENOENT)
        return errno;
    remove_leftovers(dir, base);
    // The new file is written beside the old one and renamed over it only once every
    // byte is on disk, so a full disk or a failed write keeps what the old one holds.
    std::string temp = target + temporary_pattern;
    const int fd = fails("mkstemp") ? -1 : mkostemps(temp.data(), temporary_suffix, O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) return write_in_place(target, contents, errno);
        return errno;
    }
    // Held until the rename, so that another game's write never takes it for a leftover.
    if (!fails("flock")) flock(fd, LOCK_EX);
    if (!fails("fchmod")) fchmod(fd, kept_mode(target));
    int error = 0;
    if (!write_all(fd, contents) || fails("fsync") || fsync(fd) != 0 || fails("rename") ||
        std::rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0 && !fails("unlink")) unlink(temp.c_str());
    if (close_file(fd) != 0 && error == 0) error = errno;
    if (error != 0) return error;
    return sync_directory(dir);
}

void set_environment(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// Whether OpenGL draws in software on an X display: Mesa reaches a GPU only through the X
// server's DRI3 or DRI2 extension, and NVIDIA's own driver through NV-GLX; a server with
// none of them (Xvfb, most VNC and RDP servers) leaves Mesa its software rasteriser.
namespace {

// Mesa's own variables that force its software rasteriser.
bool mesa_told_to_draw_in_software() {
    const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (always && *always && std::strcmp(always, "0") != 0) return true;
    const char* driver = std::getenv("GALLIUM_DRIVER");
    return driver && (std::strcmp(driver, "llvmpipe") == 0 || std::strcmp(driver, "softpipe") == 0);
}

// The X library is loaded only for the question, as SDL loads it: the game links no X.
struct XLib {
    void* handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    ~XLib() {
        if (handle) dlclose(handle);
    }
    XLib() = default;
    XLib(const XLib&) = delete;
    XLib& operator=(const XLib&) = delete;
    template <typename F> F get(const char* name) const {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }
};

} // namespace

bool opengl_is_software() {
    if (mesa_told_to_draw_in_software()) return true;
    const char* display_name = std::getenv("DISPLAY");
    if (!display_name || !*display_name) return false; // not X: a GPU is assumed
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
    const XLib x;
    const auto open_display = x.get<OpenDisplay>("XOpenDisplay");
    const auto close_display = x.get<CloseDisplay>("XCloseDisplay");
    const auto query_extension = x.get<QueryExtension>("XQueryExtension");
    if (!open_display || !close_display || !query_extension) return false;
    void* display = open_display(display_name);
    if (!display) return false;
    bool gpu = false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (query_extension(display, extension, &opcode, &event, &error)) gpu = true;
    }
    close_display(display);
    return !gpu;
}

void show_fatal_message(const std::string& text) {
    std::fputs(text.c_str(), stderr);
}

} // namespace pyrrhex
