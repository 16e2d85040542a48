# SPDX-License-Identifier: MIT
# SDL_mixer 1.2 with libmikmod, compiled to wasm from Debian's source packages, over
# emscripten's SDL audio: the modules play in the browser through the same module player
# as on the desktop, whose Debian SDL_mixer is built with libmikmod, and the sounds are
# mixed, panned and turned up or down by the same code. The few pieces of
# SDL 1.2 that emscripten's SDL lacks and SDL_mixer needs (reading and writing files and
# memory, WAV loading, audio conversion and mixing) come from libsdl1.2's own sources.
debian_source_dir(MIXER_DIR sdl-mixer1.2)
debian_source_dir(MIKMOD_DIR libmikmod)
debian_source_dir(SDL12_DIR libsdl1.2)

# SDL 1.2's headers with a configuration for emscripten's C library, in a directory of
# their own, so that nothing else sees them.
set(SDL12_HEADERS "${CMAKE_CURRENT_BINARY_DIR}/sdl12/include")
file(GLOB sdl12_headers "${SDL12_DIR}/include/*.h")
file(COPY ${sdl12_headers} DESTINATION ${SDL12_HEADERS})
file(COPY ${CMAKE_CURRENT_SOURCE_DIR}/SDL_config.h DESTINATION ${SDL12_HEADERS})

enable_language(C)
# Third-party code, compiled as its authors wrote it.
set(third_party_options -w -O2)

# libmikmod as Debian builds it for the desktop (its default configure: the high-quality
# mixer in, no SIMD), with every loader; of its output drivers only the silent one, which
# SDL_mixer registers and then mixes through itself; and its own case-blind comparison.
# What configure would find in emscripten's C library is given here.
file(GLOB mikmod_sources "${MIKMOD_DIR}/playercode/*.c" "${MIKMOD_DIR}/loaders/*.c"
                         "${MIKMOD_DIR}/mmio/*.c" "${MIKMOD_DIR}/depackers/*.c")
add_library(mikmod STATIC ${mikmod_sources} ${MIKMOD_DIR}/drivers/drv_nos.c
                          ${MIKMOD_DIR}/posix/strcasecmp.c)
target_include_directories(mikmod PUBLIC ${MIKMOD_DIR}/include)
target_compile_definitions(mikmod PRIVATE MIKMOD_BUILD STDC_HEADERS HAVE_FCNTL_H HAVE_LIMITS_H
                                          HAVE_MEMORY_H HAVE_UNISTD_H HAVE_STDINT_H
                                          HAVE_INTTYPES_H HAVE_STDLIB_H HAVE_STRING_H
                                          HAVE_STRINGS_H HAVE_SYS_STAT_H HAVE_SYS_TYPES_H
                                          HAVE_MEMCMP HAVE_STRSTR HAVE_SNPRINTF HAVE_SETENV
                                          HAVE_POSIX_MEMALIGN HAVE_SRANDOM)
target_compile_options(mikmod PRIVATE ${third_party_options})

add_library(sdl_mixer STATIC
  ${MIXER_DIR}/mixer.c ${MIXER_DIR}/music.c ${MIXER_DIR}/effect_position.c
  ${MIXER_DIR}/effect_stereoreverse.c ${MIXER_DIR}/effects_internal.c ${MIXER_DIR}/load_aiff.c
  ${MIXER_DIR}/load_voc.c ${MIXER_DIR}/wavestream.c ${MIXER_DIR}/music_mod.c ${MIXER_DIR}/dynamic_mod.c
  ${SDL12_DIR}/src/file/SDL_rwops.c ${SDL12_DIR}/src/audio/SDL_audiocvt.c
  ${SDL12_DIR}/src/audio/SDL_mixer.c ${SDL12_DIR}/src/audio/SDL_wave.c
  ${CMAKE_CURRENT_SOURCE_DIR}/sdl12_audio.c)
target_include_directories(sdl_mixer BEFORE PRIVATE ${SDL12_HEADERS} ${MIXER_DIR}
                                                 ${SDL12_DIR}/src/audio ${SDL12_DIR}/src)
target_compile_definitions(sdl_mixer PRIVATE WAV_MUSIC MOD_MUSIC)
target_compile_options(sdl_mixer PRIVATE ${third_party_options}
                       "SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/rwops_names.h")
target_link_libraries(sdl_mixer PUBLIC mikmod)
