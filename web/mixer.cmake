# SPDX-License-Identifier: MIT
# SDL_mixer 1.2 with libmodplug, compiled to wasm from Debian's source packages, over
# emscripten's SDL audio: the modules play in the browser as they do on the desktop, and
# the sounds are mixed, panned and turned up or down by the same code. The few pieces of
# SDL 1.2 that emscripten's SDL lacks and SDL_mixer needs (reading and writing files and
# memory, WAV loading, audio conversion and mixing) come from libsdl1.2's own sources.
debian_source_dir(MIXER_DIR sdl-mixer1.2)
debian_source_dir(MODPLUG_DIR libmodplug)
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

# Every format libmodplug reads, as Debian builds it (the game's own are IT, S3M and MOD).
file(GLOB modplug_sources "${MODPLUG_DIR}/src/*.cpp")
add_library(modplug STATIC ${modplug_sources})
target_include_directories(modplug PUBLIC ${MODPLUG_DIR}/src PRIVATE ${MODPLUG_DIR}/src/libmodplug)
target_compile_definitions(modplug PRIVATE MODPLUG_BUILD=1 HAVE_SINF HAVE_STDINT_H
                                           HAVE_INTTYPES_H HAVE_SETENV MODPLUG_NO_FILESAVE)
target_compile_options(modplug PRIVATE ${third_party_options})
set_target_properties(modplug PROPERTIES CXX_STANDARD 11)

add_library(sdl_mixer STATIC
  ${MIXER_DIR}/mixer.c ${MIXER_DIR}/music.c ${MIXER_DIR}/effect_position.c
  ${MIXER_DIR}/effect_stereoreverse.c ${MIXER_DIR}/effects_internal.c ${MIXER_DIR}/load_aiff.c
  ${MIXER_DIR}/load_voc.c ${MIXER_DIR}/wavestream.c ${MIXER_DIR}/music_modplug.c
  ${SDL12_DIR}/src/file/SDL_rwops.c ${SDL12_DIR}/src/audio/SDL_audiocvt.c
  ${SDL12_DIR}/src/audio/SDL_mixer.c ${SDL12_DIR}/src/audio/SDL_wave.c
  ${CMAKE_CURRENT_SOURCE_DIR}/sdl12_audio.c)
target_include_directories(sdl_mixer BEFORE PRIVATE ${SDL12_HEADERS} ${MIXER_DIR}
                                                 ${SDL12_DIR}/src/audio ${SDL12_DIR}/src)
target_compile_definitions(sdl_mixer PRIVATE WAV_MUSIC MODPLUG_MUSIC)
target_compile_options(sdl_mixer PRIVATE ${third_party_options}
                       "SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/rwops_names.h")
target_link_libraries(sdl_mixer PUBLIC modplug)
