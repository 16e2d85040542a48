// SPDX-License-Identifier: MIT
// Whether OpenGL draws in software on an X display: Mesa reaches a GPU only through the X
// server's DRI3 or DRI2 extension, and NVIDIA's own driver through NV-GLX; a server with
// none of them (Xvfb, most VNC and RDP servers) leaves Mesa its software rasteriser.
#include "system/system.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace pyrrhex {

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

} // namespace pyrrhex
