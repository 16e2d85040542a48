// SPDX-License-Identifier: MIT
// Pictures, blits, sounds and pads on emscripten's own SDL 1.2. Its surfaces are 32-bit
// canvases: it has no SDL_DisplayFormat and ignores colour keys, but a canvas blits through
// its alpha, so the key colour becomes transparent alpha once, when the picture is loaded.
// Its blit takes the size of the place drawn to from the destination rectangle, which SDL
// 1.2 ignores, and never tells what it drew: the blit here works both out as SDL 1.2 does.
// The mixer is SDL_mixer 1.2 compiled to wasm (web/mixer.cmake), which reads its files
// through SDL 1.2's own streams: emscripten's SDL_RWFromFile makes streams that only its
// picture loader can read. Pads are the browser's (the Gamepad API): counted as the browser
// lists them, read in the standard gamepad's layout, and opened when the browser first
// shows them. Fingers are the browser's touches, which emscripten tells as finger events
// beside the mouse's; the page hears of the name entry from an event of its window.
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <emscripten.h>

extern "C" SDL_RWops* pyrrhex_rw_from_file(const char* file, const char* mode);

// The pads in the browser's first slots: emscripten's own count takes the empty slots the
// browser lists (null) for pads too.
EM_JS(int, leading_pads, (), {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    let n = 0;
    while (n < pads.length && pads[n])
        ++n;
    return n;
});
extern "C" int SDL_NumJoysticks(void) {
    return leading_pads();
}

// Whether the browser has shown the page a pad since the last look.
EM_JS(void, listen_for_pads, (), {
    const note = function() {
        Module.padShown = true;
    };
    window.addEventListener("gamepadconnected", note);
});
EM_JS(int, pad_shown, (), {
    const shown = !!Module.padShown;
    Module.padShown = false;
    return shown;
});

// Whether the page's sound plays on: its AudioContext runs and its clock has moved within
// the last half second of the page's time (a context that says it runs on a machine without
// a sound device may never move). Its clock moves a few milliseconds at a time while it
// plays, however seldom this is asked.
EM_JS(int, audio_clock_moves, (), {
    const context = typeof SDL != "undefined" ? SDL.audioContext : null;
    if (!context || context.state != "running") return 0;
    const now = performance.now();
    const seen = Module.audioClockSeen || (Module.audioClockSeen = {time : -1, at : now});
    if (context.currentTime != seen.time) {
        seen.time = context.currentTime;
        seen.at = now;
    }
    return now - seen.at < 500;
});

// The page's sound: one AudioContext asking for an output buffer of 30 ms (a browser takes
// about 10 ms for an interactive page, and its audio threads then wake three times as often).
// SDL uses a context it finds; a browser without Web Audio leaves SDL to find none.
EM_JS(void, make_sound_context, (), {
    if (SDL.audioContext || typeof AudioContext == "undefined") return;
    try {
        SDL.audioContext = new AudioContext({latencyHint : 0.03});
    } catch (error) {
        // SDL looks for one of its own.
    }
});

// Emscripten's SDL 1.2 audio feeds its context from timers, a buffer node for every chunk,
// each started at a time reckoned from the context's clock; with an output buffer larger
// than the browser's smallest, chunks started late garble the music. Here the output pulls
// the mixer instead: a script node (Module.soundOutput) asks for 1024 samples of the
// context's rate at a time (23 ms at 44100 Hz) and gets the mixer's chunks, read at 22050 Hz
// between neighbouring samples as a buffer node would. SDL's own feeding stops: no chunk is
// queued, and the callback it runs after every sleep is dropped. Such a callback ends the
// runtime (exit 0) when nothing else keeps it alive, and without SDL's timers nothing would:
// the game would then run on with no sleep sleeping and freeze the page. SDL keeps that
// callback when it finds no Web Audio too; it is the game's only one. An effect is mixed
// within one request of being played and heard one request and the output's latency later.
EM_JS(void, pull_sound_output, (int opened), {
    const audio = SDL.audio;
    if (opened && audio && (audio.format != 0x8010 || audio.channels != 2))
        return; // not the 16-bit stereo asked for: SDL feeds it as it would
    Asyncify.sleepCallbacks.length = 0;
    if (!opened || !audio) return;
    audio.numSimultaneouslyQueuedBuffers = 0;
    const context = SDL.audioContext;
    const node = context.createScriptProcessor(1024, 0, 2);
    const step = audio.freq / context.sampleRate; // the mixer's samples per output sample
    const frames = audio.samples;                 // in a chunk
    // The chunk being read, after the last sample of the one before it.
    const chunk = new Float32Array(2 * (frames + 1));
    let at = frames; // where the next output sample lies, in samples of chunk
    node.onaudioprocess = function(event) {
        const left = event.outputBuffer.getChannelData(0);
        const right = event.outputBuffer.getChannelData(1);
        if (SDL.audio != audio || audio.paused) {
            left.fill(0);
            right.fill(0);
            if (SDL.audio != audio) node.disconnect();
            return;
        }
        for (let i = 0; i < left.length; ++i) {
            while (at >= frames) {
                chunk[0] = chunk[2 * frames];
                chunk[1] = chunk[2 * frames + 1];
                dynCall_viii(audio.callback, audio.userdata, audio.buffer, audio.bufferSize);
                const samples =
                    HEAP16.subarray(audio.buffer >> 1, (audio.buffer >> 1) + 2 * frames);
                for (let s = 0; s < 2 * frames; ++s)
                    chunk[s + 2] = samples[s] / 32768;
                at -= frames;
            }
            const whole = Math.floor(at);
            const part = at - whole;
            left[i] = chunk[2 * whole] * (1 - part) + chunk[2 * whole + 2] * part;
            right[i] = chunk[2 * whole + 1] * (1 - part) + chunk[2 * whole + 3] * part;
            at += step;
        }
    };
    node.connect(context.destination);
    Module.soundOutput = node;
});

// The page learns of the name entry from an event of its window.
EM_JS(void, tell_page_name_entry, (int shown), {
    window.dispatchEvent(new CustomEvent("pyrrhex-name-entry", {detail : {shown : !!shown}}));
});

namespace pyrrhex {

namespace {

// The finger whose stroke is under way: where it went down, in the canvas's fractions.
struct FingerDown {
    SDL_FingerID finger = 0;
    float x = 0, y = 0;
    bool down = false;
};
FingerDown stroke_start;

constexpr Uint32 colour_bits = 0x00FFFFFF; // red, green and blue of a canvas pixel
constexpr Uint32 opaque = 0xFF000000;

} // namespace

SDL_Surface* display_copy(SDL_Surface* picture) {
    // Every surface already has the display's format; the copy is a canvas of its own.
    return SDL_ConvertSurface(picture, picture->format, SDL_SWSURFACE);
}

int make_white_transparent(SDL_Surface* picture) {
    if (picture->format->BytesPerPixel != 4 || SDL_LockSurface(picture) != 0) return -1;
    const Uint32 white = SDL_MapRGB(picture->format, 255, 255, 255) & colour_bits;
    for (int y = 0; y < picture->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * picture->pitch);
        for (int x = 0; x < picture->w; ++x)
            row[x] = (row[x] & colour_bits) == white ? 0 : row[x] | opaque;
    }
    SDL_UnlockSurface(picture);
    return 0;
}

void set_window_icon(SDL_Surface*) {
    // A page has no window icon of its own: the page names the same picture as its icon.
}

void blit_surface(SDL_Surface* src, SDL_Rect* src_rect, SDL_Surface* dst, SDL_Rect* dst_rect) {
    SDL_Rect from = src_rect
                        ? *src_rect
                        : SDL_Rect{0, 0, static_cast<Uint16>(src->w), static_cast<Uint16>(src->h)};
    int x = dst_rect ? dst_rect->x : 0;
    int y = dst_rect ? dst_rect->y : 0;
    int w = from.w;
    int h = from.h;
    // Clipped to the destination, the source moving with the clipped edge.
    if (x < 0) {
        w += x;
        from.x = static_cast<Sint16>(from.x - x);
        x = 0;
    }
    if (y < 0) {
        h += y;
        from.y = static_cast<Sint16>(from.y - y);
        y = 0;
    }
    w = std::min(w, dst->w - x);
    h = std::min(h, dst->h - y);
    SDL_Rect to{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    if (w > 0 && h > 0) {
        from.w = to.w = static_cast<Uint16>(w);
        from.h = to.h = static_cast<Uint16>(h);
        SDL_BlitSurface(src, &from, dst, &to);
    }
    if (dst_rect) *dst_rect = to;
}

PadLayout known_pad_layout() {
    // The standard gamepad: A, B, X, Y, the shoulders, the left and right triggers (as
    // buttons 6 and 7), Back, Start, the stick clicks, then the d-pad up, down, left, right;
    // the left stick is axes 0 and 1.
    return PadLayout{0, 1, -1, 7, 0, 1, 8, 9, 12, 13, 14, 15};
}

bool listen_for_new_pads() {
    listen_for_pads();
    return true;
}

bool new_pad_shown() {
    return pad_shown() != 0;
}

Mix_Chunk* load_sound(const std::string& path) {
    return Mix_LoadWAV_RW(pyrrhex_rw_from_file(path.c_str(), "rb"), 1);
}

bool open_mixer(int rate, Uint16 format, int channels, int chunk_samples) {
    make_sound_context();
    const bool opened = Mix_OpenAudio(rate, format, channels, chunk_samples) == 0;
    pull_sound_output(opened ? 1 : 0);
    return opened;
}

bool sound_output_advances() {
    return audio_clock_moves() != 0;
}

void name_entry_shown(bool shown) {
    tell_page_name_entry(shown ? 1 : 0);
}

void let_page_answer() {
    // A task over 50 ms is one a player feels, and a phone runs the same work several times
    // slower than a desktop: the page gets its turn after every 10 ms of work here.
    static double held_since = -1;
    const double now = emscripten_get_now();
    if (held_since >= 0 && now - held_since < 10) return;
    emscripten_sleep(0);
    held_since = emscripten_get_now();
}

// Emscripten tells of every touch twice, as the mouse and as a finger, and of every mouse
// press as a finger too, under the mouse's touch id: those are left out. A new finger starts
// a new stroke; the stroke ends when that finger leaves.
TouchStroke touch_stroke(const SDL_Event& ev) {
    if (ev.type != SDL_FINGERDOWN && ev.type != SDL_FINGERUP) return no_touch_stroke;
    const SDL_TouchFingerEvent& f = ev.tfinger;
    if (static_cast<Uint32>(f.touchId) == SDL_TOUCH_MOUSEID) return no_touch_stroke; // -1 in i64
    if (ev.type == SDL_FINGERDOWN) {
        stroke_start = FingerDown{f.fingerId, f.x, f.y, true};
        return no_touch_stroke;
    }
    if (!stroke_start.down || f.fingerId != stroke_start.finger) return no_touch_stroke;
    stroke_start.down = false;
    return classify_stroke(static_cast<int>(std::lround((f.x - stroke_start.x) * 640)),
                           static_cast<int>(std::lround((f.y - stroke_start.y) * 480)));
}

} // namespace pyrrhex
