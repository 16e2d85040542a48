// SPDX-License-Identifier: MIT
// Media start-up: SDL, the mixer, the window and its icon, every asset behind the loading
// bar, the plain background and the title menu's box.
#include "media/assets.h"
#include "media/display.h"
#include "media/drawing.h"
#include "media/loop_seam.h"
#include "media/pads.h"
#include "media/sound.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "system/system.h"

#include <cstdio>
#include <cstdlib>

namespace pyrrhex {

SDL_Surface* screen = nullptr;
std::array<SDL_Surface*, num_images> images{};
std::array<Mix_Chunk*, num_sounds> sounds{};
Mix_Music* title_music = nullptr;
Mix_Music* highscore_music = nullptr;
std::array<Mix_Music*, num_game_musics> game_musics{};
SDL_Surface* zen_background = nullptr;
SDL_Rect option_box{};

namespace {

// The loading bar divides by every image and sound there is, so it never quite reaches
// the right edge.
constexpr int loading_steps = num_images + num_sounds;

const char* const sdl_error_line = "The Simple DirectMedia error that occured was:\n";

// A fatal error ends the process at once, releasing nothing. Exit handlers are skipped
// too: run while the mixer's audio thread still calls back into SDL, they crash it.
[[noreturn]] void end_now() {
    std::fflush(nullptr);
    std::_Exit(1);
}

// The message of an error that ends the game: what went wrong, on its own line the file it
// concerns when there is one, and SDL's account of it.
[[noreturn]] void fatal_error(const std::string& what, const std::string& file) {
    std::string text = "\nError: " + what + "\n";
    if (!file.empty()) text += file + "\n";
    text += std::string(sdl_error_line) + SDL_GetError() + "\n\n";
    show_fatal_message(text);
    end_now();
}

[[noreturn]] void fatal(const char* what) {
    fatal_error(what, "");
}

[[noreturn]] void fatal_file(const char* what, const std::string& path) {
    fatal_error(what, path);
}

void loading_bar_step(int k) {
    SDL_Rect r = loading_bar_step_rect(k, images[loading_image]->h, images[loading_bar_image]->w,
                                       images[loading_bar_image]->h);
    my_blit(images[loading_bar_image], nullptr, screen, &r);
    my_updaterect(screen, r.x, r.y, r.w, r.h);
}

void load_image(int n) {
    const std::string path = asset_path(image_names[n]);
    SDL_Surface* loaded = load_picture(path);
    if (!loaded) fatal_file("I couldn't load a graphics file:", path);
    images[n] = display_copy(loaded);
    if (!images[n]) fatal_file("I couldn't convert a file to the display format:", path);
    if (make_white_transparent(images[n]) == -1)
        fatal_file("I could not set the color key for the file:", path);
    SDL_FreeSurface(loaded);
}

Mix_Music* load_music_file(const char* name) {
    const std::string path = asset_path(name);
    Mix_Music* music = load_music(path);
    if (!music) fatal_file("I could not load the music file:", path);
    return music;
}

} // namespace

void warning(const char* what) {
    show_warning(std::string("\nWarning: ") + what + "\n" + sdl_error_line + SDL_GetError() +
                 "\n\n");
}

SDL_Rect loading_bar_step_rect(int k, int h0, int w1, int h1) {
    SDL_Rect r;
    r.x = static_cast<Sint16>((640 - w1) * k / loading_steps);
    r.y = static_cast<Sint16>((480 - h0) / 2 + h0);
    r.w = static_cast<Uint16>(w1);
    r.h = static_cast<Uint16>(h1);
    return r;
}

SDL_Rect compute_option_box(const std::array<SDL_Surface*, num_images>& pictures) {
    int w = 0;
    int h = 0;
    for (int n : title_option_images) {
        w = widest(w, pictures[n]->w);
        h += pictures[n]->h;
    }
    w += 4;
    SDL_Rect box;
    box.x = static_cast<Sint16>((640 - w) / 2);
    // The screen's width, not its height, sets the vertical place: the menu sits 80
    // pixels below the centre, clear of the title picture.
    box.y = static_cast<Sint16>((640 - h) / 2);
    box.w = static_cast<Uint16>(w);
    box.h = static_cast<Uint16>(h);
    return box;
}

SDL_Surface* make_plain_background() {
    SDL_Surface* plain = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0, 0, 0, 0);
    struct Fill {
        SDL_Rect rect;
        Uint8 r, g, b;
    };
    const Fill fills[] = {
        {{0, 0, 640, 480}, 0, 0, 0},        // black everywhere
        {{31, 39, 577, 88}, 165, 165, 165}, // the wall band, rows 39 to 126
        {{31, 127, 577, 313}, 74, 115, 24}, // the field, rows 127 to 439
    };
    for (Fill f : fills)
        my_fillrect(plain, &f.rect, SDL_MapRGB(plain->format, f.r, f.g, f.b));
    SDL_Surface* converted = display_copy(plain);
    SDL_FreeSurface(plain);
    return converted;
}

void seticon() {
    const std::string path = asset_path(icon_name);
    SDL_Surface* icon = load_picture(path);
    if (!icon) fatal_error("I could not load the icon image: " + path, "");
    set_window_icon(icon);
    SDL_FreeSurface(icon);
}

void setup() {
    prefer_whole_pixels();
    if (SDL_Init(SDL_INIT_VIDEO) < 0) fatal("I could not initialize video!");
    // Both are read when the window opens; the desktop's size is known once video is up.
    scale_window_to_desktop(use_fullscreen == 1);
    choose_presentation(use_fullscreen == 1);
    if (use_sound == 1 && SDL_Init(SDL_INIT_AUDIO) < 0) {
        warning("I could not initialize audio!");
        use_sound = 0;
    }
    if (use_sound == 1 && !open_audio()) {
        warning("I could not set up audio for 22050 Hz 16-bit stereo.");
        use_sound = 0;
    }
    if (use_fullscreen == 1) {
        screen = SDL_SetVideoMode(640, 480, 16, SDL_FULLSCREEN);
        if (!screen) {
            warning("I could not set up fullscreen video for 640x480 mode.");
            use_fullscreen = 0;
        }
    }
    if (use_fullscreen == 0) {
        screen = open_window();
        if (!screen) fatal("I could not set up video for 640x480 mode.");
    }
    // SDL 1.2 opened the display black; sdl12-compat hands it out unwritten, and the
    // loading screen pushes only the parts it draws.
    SDL_Rect whole{0, 0, 640, 480};
    my_fillrect(screen, &whole, SDL_MapRGB(screen->format, 0, 0, 0));
    seticon();
    SDL_WM_SetCaption("Pyrrhex", "Pyrrhex");

    for (int n = 0; n < num_images; ++n) {
        let_page_answer();
        load_image(n);
        if (n == loading_image) {
            SDL_Rect r;
            r.x = static_cast<Sint16>((640 - images[loading_image]->w) / 2);
            r.y = static_cast<Sint16>((480 - images[loading_image]->h) / 2);
            my_blit(images[loading_image], nullptr, screen, &r);
            my_updaterect(screen, r.x, r.y, r.w, r.h);
        } else {
            loading_bar_step(n);
        }
    }
    zen_background = make_plain_background();
    option_box = compute_option_box(images);

    if (use_sound == 1) {
        for (int s = 0; s < num_sounds; ++s) {
            let_page_answer();
            const std::string path = asset_path(sound_names[s]);
            sounds[s] = load_sound(path);
            if (!sounds[s]) fatal_file("I could not load the sound file:", path);
            loading_bar_step(num_images + s);
        }
        let_page_answer();
        title_music = load_music_file(title_music_name);
        let_page_answer();
        highscore_music = load_music_file(highscore_music_name);
        for (int m = 0; m < num_game_musics; ++m) {
            let_page_answer();
            game_musics[m] = load_music_file(game_music_names[m]);
        }
    }
    open_pads();
    watch_for_new_pads();
    std::srand(my_getticks());
}

} // namespace pyrrhex
