// SPDX-License-Identifier: MIT
// The operating system: the few calls that differ between systems, behind one header. Each
// system has one source file of its own (system_posix.cpp, ...), and the build compiles the
// one for its target. Nothing above this header calls the operating system directly.
#pragma once

#include <cstdio>
#include <string>

namespace pyrrhex {

// The directory that holds the running executable, ending in a separator; empty when the
// system cannot tell.
std::string executable_dir();

// Whether path names a place without reference to the current directory.
bool is_absolute_path(const std::string& path);

// The canonical form of an existing path (every link resolved, no "." or ".."); empty when
// nothing exists there.
std::string canonical_path(const std::string& path);

// The directory the options file lives in, ending in a separator: the user's home.
std::string settings_dir();

// fopen with a path in UTF-8.
FILE* open_file(const std::string& path, const char* mode);

// Replaces the file at path with contents, atomically and durably: after a failure, a
// kill or a power cut at any moment the file holds either its old text or the whole new
// one. A symbolic link is written through to the file it names, and that file keeps its
// permissions. Temporary files that earlier writes left when they were killed are removed.
// A file-size limit is a failure like any other (EFBIG), never a signal. Returns 0, or the
// errno value of what failed.
int replace_file(const std::string& path, const std::string& contents);

// The test seam of replace_file. When set, it is asked before every call replace_file makes
// to the system, with the call's name ("write", "fsync", "rename", "MoveFileExW", ...): 0
// lets the call run, any other value is the error that call fails with instead (an errno
// value on POSIX, a system error code on Windows). A test may also end the process there,
// as a kill would. Null in the game.
using SystemCallFault = int (*)(const char* call);
void set_system_call_fault(SystemCallFault fault);

// Sets an environment variable for this process and what it starts; a null value unsets it.
void set_environment(const char* name, const char* value);

// Whether OpenGL on the display the game opens its window on would be drawn by a software
// rasteriser (Mesa's llvmpipe or softpipe: virtual machines, remote desktops, virtual X
// servers) rather than by a GPU. When the system cannot tell, a GPU is assumed.
bool opengl_is_software();

// Tells the player about a problem the game goes on after (an options file it cannot open, a
// feature switched off), the whole message in one: on stderr, and in a browser as one
// warning in the page's console.
void show_warning(const std::string& text);

// Tells the player about an error that ends the game: on stderr always, and where a
// program started from the desktop has no terminal, in a message box as well.
void show_fatal_message(const std::string& text);

} // namespace pyrrhex
