#!/bin/sh
# SPDX-License-Identifier: MIT
# Cross-builds the libraries the Windows game needs from Debian's source packages, with
# mingw-w64 (posix threads), into DIR/prefix: classic SDL 1.2 and SDL_mixer 1.2 as DLLs
# (SDL_mixer with libmikmod inside it for the modules, as the desktop's Debian SDL_mixer
# plays them), libpng static, zlib static from Debian's mingw-w64 package. What is built
# already by this same recipe is not built again.
# Usage: build-libraries.sh DIR JOBS
set -eu
[ $# -eq 2 ] || { echo "usage: build-libraries.sh DIR JOBS" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
dir=$(cd "$1" && pwd)
jobs=$2
host=x86_64-w64-mingw32
prefix="$dir/prefix"
export CC="$host-gcc-posix" CXX="$host-g++-posix" AR="$host-ar" RANLIB="$host-ranlib"
export STRIP="$host-strip"
# Nothing of the build machine's own pkg-config files may leak into the cross build.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include"

sh "$here/../../scripts/debian-source.sh" "$dir" libsdl1.2 sdl-mixer1.2 libmikmod libpng1.6
src() { ls -d "$dir/src/$1"-[0-9]*/ | head -n 1; }

# Each library is configured and built in a directory of its own; a stamp marks it done,
# holding the checksum of this script, so that a changed recipe builds everything again.
recipe=$(cksum <"$0")
begin() {
    stamp="$dir/build/$1.done"
    [ "$(cat "$stamp" 2>/dev/null)" = "$recipe" ] && return 1
    rm -rf "$dir/build/$1"
    mkdir -p "$dir/build/$1"
    cd "$dir/build/$1"
    echo "Building $1 for Windows"
    return 0
}
done_with() { echo "$recipe" >"$dir/build/$1.done"; }

common="--host=$host --prefix=$prefix --quiet"
# The sources' paths (in SDL's assertions) are written relative to this directory.
cflags="-O2 -g0 -ffile-prefix-map=$dir=."
# No time stamp in a DLL's header: the same sources link to the same bytes. Each DLL is
# stripped by its link (strip would stamp it again).
ldflags="-Wl,--no-insert-timestamp"

if begin sdl; then
    # Standard output and error stay the program's own (SDL would send them to files).
    "$(src libsdl1.2)configure" $common --enable-shared --disable-static \
        --disable-stdio-redirect --disable-nasm CFLAGS="$cflags" LDFLAGS="$ldflags -Wl,--strip-all"
    make -j"$jobs" >/dev/null
    make install >/dev/null
    done_with sdl
fi

if begin mikmod; then
    # Configured as Debian configures it for the desktop (the high-quality mixer in, no
    # SIMD), without its output drivers: SDL_mixer mixes the modules through the silent one.
    "$(src libmikmod)configure" $common --disable-shared --enable-static --disable-alldrv \
        --disable-dl --disable-doc CFLAGS="$cflags"
    make -j"$jobs" >/dev/null
    make install >/dev/null
    done_with mikmod
fi

if begin mixer; then
    # Only the library is built (its example programs do not link here); then it becomes a
    # DLL with libmikmod, the C++ run time and the thread library linked in, so that the
    # zip needs no DLL of the compiler's.
    "$(src sdl-mixer1.2)configure" $common --disable-shared --enable-static \
        --with-sdl-prefix="$prefix" --disable-sdltest --disable-music-cmd \
        --enable-music-mod --disable-music-mod-shared --disable-music-mod-modplug \
        --disable-music-midi --disable-music-ogg --disable-music-flac --disable-music-mp3 \
        --disable-smpegtest LIBMIKMOD_CONFIG="$prefix/bin/libmikmod-config" \
        CFLAGS="$cflags -DMIKMOD_STATIC"
    mkdir -p build
    make -j"$jobs" build/libSDL_mixer.la >/dev/null
    # Linked here under its own name, and with the libraries named relative to here: ld
    # chooses a DLL's base address from its name and orders its imports by the names of the
    # files they come from, so that paths would make both depend on where the tree is.
    "$CXX" -shared -s $ldflags -o SDL_mixer.dll -Wl,--out-implib,libSDL_mixer.dll.a \
        -Wl,--whole-archive build/.libs/libSDL_mixer.a -Wl,--no-whole-archive \
        ../../prefix/lib/libmikmod.a ../../prefix/lib/libSDL.dll.a -static
    cp SDL_mixer.dll "$prefix/bin/"
    cp libSDL_mixer.dll.a "$prefix/lib/"
    cp "$(src sdl-mixer1.2)SDL_mixer.h" "$prefix/include/SDL/"
    cp SDL_mixer.pc "$prefix/lib/pkgconfig/"
    done_with mixer
fi

if begin png; then
    "$(src libpng1.6)configure" $common --disable-shared --enable-static --disable-tools \
        CFLAGS="$cflags"
    make -j"$jobs" >/dev/null
    make install >/dev/null
    done_with png
fi

# What the zip must carry for each library in it: its licence, and where its source is.
licences="$prefix/licences"
rm -rf "$licences"
mkdir -p "$licences"
cp "$(src libsdl1.2)COPYING" "$licences/SDL.txt"
cp "$(src sdl-mixer1.2)COPYING" "$licences/SDL_mixer.txt"
cp "$(src libmikmod)COPYING.LIB" "$licences/libmikmod.txt"
cp "$(src libmikmod)debian/copyright" "$licences/libmikmod_copyright.txt"
cp "$(src libpng1.6)LICENSE" "$licences/libpng.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$licences/zlib.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$licences/mingw-w64.txt"
source_of() { dpkg-query -W -f='${source:Package}, version ${source:Version}' "$1"; }
version_of() { sed -n "s/^$1 //p" "$dir/src/versions"; }
{
    echo "Libraries in Pyrrhex for Windows, each built from its Debian source package"
    echo "(apt-get source NAME=VERSION fetches it):"
    echo
    echo "SDL.dll        SDL 1.2, GNU LGPL 2.1 (SDL.txt): libsdl1.2, version $(version_of libsdl1.2)"
    echo "SDL_mixer.dll  SDL_mixer 1.2, zlib licence (SDL_mixer.txt): sdl-mixer1.2, version $(version_of sdl-mixer1.2)"
    echo "               with libmikmod inside, GNU LGPL 2 or later (libmikmod.txt; its authors and the"
    echo "               notice of its mdulaw.c in libmikmod_copyright.txt): libmikmod, version $(version_of libmikmod)"
    echo "pyrrhex.exe    libpng, libpng licence (libpng.txt): libpng1.6, version $(version_of libpng1.6)"
    echo "               zlib, zlib licence (zlib.txt): $(source_of libz-mingw-w64-dev)"
    echo "               the mingw-w64 run time and winpthreads (mingw-w64.txt): $(source_of mingw-w64-x86-64-dev)"
    echo "               GCC's C++ run time, under the GCC Runtime Library Exception: $(source_of g++-mingw-w64-x86-64-posix)"
} >"$licences/SOURCES.txt"
