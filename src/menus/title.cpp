// SPDX-License-Identifier: MIT
// The title menu: the title picture over six stacked entries, a highlight moved by the
// arrow keys or set by a mouse click, and the title music.
#include "media/assets.h"
#include "media/drawing.h"
#include "media/loop_seam.h"
#include "media/pads.h"
#include "media/sound.h"
#include "menus/menus.h"
#include "settings/settings.h"

namespace pyrrhex {

namespace {

constexpr int num_entries = static_cast<int>(title_option_images.size());
// A key code no key produces, so that nothing ends the menu before a key is pressed.
constexpr int no_key = SDLK_LAST;

struct TitleState {
    int selection = 0;
    int drawn = -1; // the entry drawn highlighted, -1 for none yet
    int last_key = no_key;
    std::array<int, num_entries> top{};
};

SDL_Surface* on_picture(int entry) {
    return images[title_option_images[entry]];
}
SDL_Surface* off_picture(int entry) {
    return images[plain_twin(title_option_images[entry])];
}

void blit_entry(const TitleState& st, int entry, SDL_Surface* picture) {
    SDL_Rect r;
    r.x = static_cast<Sint16>((640 - on_picture(entry)->w) / 2);
    r.y = static_cast<Sint16>(st.top[entry]);
    my_blit(picture, nullptr, screen, &r);
}

void draw_title_screen(TitleState& st) {
    SDL_Rect at{0, 0, 0, 0};
    my_blit(images[title_image], nullptr, screen, &at);
    const int h = images[title_image]->h;
    SDL_Rect below{0, static_cast<Sint16>(h), 640, static_cast<Uint16>(480 - h)};
    my_fillrect(screen, &below, SDL_MapRGB(screen->format, 0, 0, 0));
    int y = option_box.y + 2;
    for (int i = 0; i < num_entries; ++i) {
        st.top[i] = y;
        blit_entry(st, i, off_picture(i));
        y += on_picture(i)->h;
    }
    my_updaterect(screen, 0, 0, 640, 480);
}

void apply_event(TitleState& st, const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_KEYDOWN:
        st.last_key = ev.key.keysym.sym;
        if (ev.key.keysym.sym == SDLK_UP && st.selection > 0)
            --st.selection;
        else if (ev.key.keysym.sym == SDLK_DOWN && st.selection <= num_entries - 2)
            ++st.selection;
        else if (ev.key.keysym.sym == SDLK_ESCAPE)
            st.selection = title_exit;
        break;
    case SDL_MOUSEBUTTONDOWN: {
        const int x = ev.button.x;
        const int y = ev.button.y;
        if (x < option_box.x || x > option_box.x + option_box.w) break;
        // Every entry is tested, both edges included, so on the row two entries share the
        // lower one wins.
        for (int i = 0; i < num_entries; ++i) {
            if (y >= st.top[i] && y <= st.top[i] + on_picture(i)->h) {
                st.selection = i;
                st.last_key = SDLK_RETURN;
            }
        }
        break;
    }
    case SDL_QUIT:
        st.selection = title_exit;
        st.last_key = SDLK_ESCAPE;
        break;
    default:
        break;
    }
}

void redraw_highlight(TitleState& st) {
    if (st.selection == st.drawn) return;
    if (st.drawn != -1) blit_entry(st, st.drawn, off_picture(st.drawn));
    blit_entry(st, st.selection, on_picture(st.selection));
    my_updaterect(screen, option_box.x, option_box.y, option_box.w, option_box.h);
    if (st.drawn != -1) playsound(select_sound, -1);
    st.drawn = st.selection;
}

// A pad: up and down on the stick or the d-pad move the highlight, A activates, B quits.
const PadKeys title_pad_keys = pad_keys({{pad_dpad_up, SDLK_UP},
                                         {pad_stick_up, SDLK_UP},
                                         {pad_dpad_down, SDLK_DOWN},
                                         {pad_stick_down, SDLK_DOWN},
                                         {pad_a, SDLK_RETURN},
                                         {pad_b, SDLK_ESCAPE}});

bool ends_menu(int key) {
    return key == SDLK_RETURN || key == SDLK_SPACE || key == SDLK_ESCAPE;
}

} // namespace

int title() {
    TitleState st;
    draw_title_screen(st);
    do {
        take_events(title_pad_keys, [&st](const SDL_Event& ev) { apply_event(st, ev); });
        redraw_highlight(st);
        keep_music_playing(title_music);
        my_delay(50);
    } while (!ends_menu(st.last_key));
    playsound(confirm_sound, -1);
    return st.selection;
}

} // namespace pyrrhex
