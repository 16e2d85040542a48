/* SPDX-License-Identifier: MIT */
/* SDL 1.2's files-and-memory streams under names of their own, beside emscripten's
   SDL_RWFromFile, which hands out streams only its own picture loader can read. */
#define SDL_RWFromFile pyrrhex_rw_from_file
#define SDL_RWFromFP pyrrhex_rw_from_fp
#define SDL_RWFromMem pyrrhex_rw_from_mem
#define SDL_RWFromConstMem pyrrhex_rw_from_const_mem
#define SDL_AllocRW pyrrhex_alloc_rw
#define SDL_FreeRW pyrrhex_free_rw
