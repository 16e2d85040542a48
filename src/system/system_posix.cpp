// SPDX-License-Identifier: MIT
// The operating system on Linux and other POSIX systems: /proc for the executable, $HOME
// for the settings, a file replaced by a rename once it is on disk, and the X server asked
// whether OpenGL would draw in software.
#include "system/system.h"

#include <dlfcn.h>

#include <cerrno>
#include <climits>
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

// Writes contents to f, makes it reach the disk and closes f. Returns 0 or the reason it
// failed.
int finish_file(FILE* f, const std::string& contents) {
    bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size() &&
              std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    int error = ok ? 0 : (errno != 0 ? errno : EIO);
    if (std::fclose(f) != 0 && ok) error = errno;
    return error;
}

// Rewrites the file in place: for a directory that has no room for a new file beside
// the old one.
int write_in_place(const std::string& target, const std::string& contents) {
    FILE* f = std::fopen(target.c_str(), "w");
    if (!f) return errno;
    return finish_file(f, contents);
}

} // namespace

int replace_file(const std::string& path, const std::string& contents) {
    // The new file is written beside the old one and renamed over it only once every
    // byte is on disk, so a full disk or a failed write keeps what the old one holds.
    const std::string target = write_target(path);
    // Only a file that could be rewritten in place is replaced: one the player made
    // read-only, or one that is no file at all, keeps what it holds.
    const int old_file = open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (old_file >= 0)
        close(old_file);
    else if (errno != ENOENT)
        return errno;
    std::string temp = target + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) return write_in_place(target, contents);
        return errno;
    }
    fchmod(fd, kept_mode(target));
    FILE* f = fdopen(fd, "w");
    int error = errno;
    if (f)
        error = finish_file(f, contents);
    else
        close(fd);
    if (f && error == 0 && std::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (!f || error != 0) unlink(temp.c_str());
    return error;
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
