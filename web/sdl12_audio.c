/* SPDX-License-Identifier: MIT */
/* What SDL 1.2's audio conversion, mixing and WAV reading need beside them: no audio device
   of SDL 1.2's own (emscripten's SDL_OpenAudio plays the mixer's output, in the format the
   mixer asked for) and SDL 1.2's error codes as text. */
#include "SDL_config.h"
#include "SDL_audio.h"
#include "SDL_error.h"
#include "audio/SDL_sysaudio.h"

SDL_AudioDevice *current_audio = NULL;

void SDL_Error(SDL_errorcode code) {
    switch (code) {
    case SDL_ENOMEM: SDL_SetError("Out of memory"); break;
    case SDL_EFREAD: SDL_SetError("Error reading from datastream"); break;
    case SDL_EFWRITE: SDL_SetError("Error writing to datastream"); break;
    case SDL_EFSEEK: SDL_SetError("Error seeking in datastream"); break;
    default: SDL_SetError("Unknown SDL error"); break;
    }
}
