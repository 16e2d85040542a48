// SPDX-License-Identifier: MIT
// The operating system in a browser tab (emscripten): no executable on a disk, the
// settings in a directory kept in the browser's IndexedDB, and fatal messages shown on the
// page as well.
#include "system/system.h"

#include <emscripten.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

// The settings' directory on emscripten's IndexedDB file system, filled from the browser's
// store the first time it is named. 0, or 1 when the store could not be read (the
// directory then starts empty and lives only as long as the page). The game sleeps until
// the store answers; it wakes as from any other sleep, so that whatever it does next (its
// end, too) runs as from a timer.
EM_JS(int, load_settings_dir, (const char* dir), {
    // Called once to sleep and once more on waking: the work is done in the first call.
    return Asyncify.handleSleep(function(wake) {
        const path = UTF8ToString(dir);
        FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
        const done = function(error) {
            callUserCallback(function() { wake(error ? 1 : 0); });
        };
        FS.syncfs(true, done);
    });
});

// Copies the settings' directory to the browser's store in one IndexedDB transaction, so
// that the store holds either all of the new files or none of them. 0, or 1 on failure.
EM_JS(int, store_settings_dir, (), {
    return Asyncify.handleSleep(function(wake) {
        const done = function(error) {
            callUserCallback(function() { wake(error ? 1 : 0); });
        };
        FS.syncfs(false, done);
    });
});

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
    return !fails("syncfs") && store_settings_dir() == 0 ? 0 : EIO;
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

void show_fatal_message(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    show_on_page(text.c_str());
}

} // namespace pyrrhex
