// SPDX-License-Identifier: MIT
// The operating system in a browser tab (emscripten): no executable on a disk, the
// settings in a directory kept in the browser's IndexedDB where it grants the site storage,
// warnings in the page's console, and fatal messages shown on the page as well.
#include "system/system.h"

#include <emscripten.h>
#include <emscripten/console.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

// The settings' directory in the browser's store (web/settings_store.js). Each returns 0 or an
// errno: EACCES where the browser refuses the site storage (the directory then lives as long
// as the page), EDQUOT for a store over the browser's quota.
extern "C" {
// Fills the directory from the browser's store the first time it is named.
int load_settings_dir(const char* dir);
// Copies the directory to the browser's store in one transaction, after any store under way.
int store_settings_dir();
}

EM_JS(void, show_on_page, (const char* text), {
    if (Module.showFatalMessage) Module.showFatalMessage(UTF8ToString(text));
});

namespace pyrrhex {

namespace {

constexpr const char* settings_mount = "/settings";

SystemCallFault system_call_fault = nullptr;

// Whether the test seam fails this call instead of letting it run; errno then says why.
bool fails(const char* call) {
    const int error = system_call_fault ? system_call_fault(call) : 0;
    if (error == 0) return false;
    errno = error;
    return true;
}

} // namespace

std::string executable_dir() {
    return "";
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
    static const bool loaded = (load_settings_dir(settings_mount), true);
    (void)loaded;
    return std::string(settings_mount) + "/";
}

FILE* open_file(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

void set_system_call_fault(SystemCallFault fault) {
    system_call_fault = fault;
}

int replace_file(const std::string& path, const std::string& contents) {
    // Written whole beside the old file, renamed over it, and only then stored: the
    // store never sees a part of a file. Nothing in between hands the page its turn, so
    // neither a closed tab nor the page's own store on hiding can come half way.
    const std::string temp = path + ".new";
    FILE* f = fails("fopen") ? nullptr : std::fopen(temp.c_str(), "wb");
    if (!f) return errno;
    bool ok =
        !fails("fwrite") && std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    int error = ok ? 0 : (errno != 0 ? errno : EIO);
    if (std::fclose(f) != 0 && ok) error = errno;
    if (error == 0 && (fails("rename") || std::rename(temp.c_str(), path.c_str()) != 0))
        error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        return error;
    }
    return fails("syncfs") ? EIO : store_settings_dir();
}

void set_environment(const char* name, const char* value) {
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

bool opengl_is_software() {
    // The browser draws the canvas and composites the page itself: no OpenGL of the game's.
    return false;
}

void show_warning(const std::string& text) {
    // Not stderr, which reaches the console as an error for every line.
    emscripten_console_warn(text.c_str());
}

void show_fatal_message(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    show_on_page(text.c_str());
}

} // namespace pyrrhex
