// SPDX-License-Identifier: MIT
// The name entry: the player who took the high score types up to twelve letters, digits and
// spaces, drawn centred in the bitmap font under the heading, to the name-entry music. With a
// pad, or a finger on a touch screen, the player chooses each character in turn, shown
// blinking where it will go.
#include "highscore/highscore.h"
#include "media/assets.h"
#include "media/drawing.h"
#include "media/loop_seam.h"
#include "media/pads.h"
#include "media/sound.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace pyrrhex {

namespace {

constexpr int font_cells = 36;
constexpr int name_band_y = 200;
constexpr int max_name_length = 12;

constexpr int accept_sound = explosion_sound; // a name is accepted with a bang

// The characters a pad chooses from, in the order up on the pad walks them.
constexpr char pad_characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
constexpr int num_pad_characters = static_cast<int>(sizeof pad_characters) - 1;
constexpr int blink_cycles = 8; // the chosen character is shown, then hidden, this many cycles

struct NameEntry {
    int length = 0;
    bool done = false;
    bool redraw = true; // the empty band is drawn once at the start
    // With a pad: the character being chosen, drawn after the name and blinking. A key typed
    // puts the screen back to the keyboard's look; the pad brings the character back.
    bool choosing = num_pads > 0;
    int chosen = 0; // index in pad_characters
    int blink = 0;  // cycles since the character was last shown or hidden
    bool shown = true;
};

enum NameEntryResult { entry_finished = 0, entry_quit = 2, entry_goes_on = -1 };

// The font cell of a character the entry accepts, or -1 for a space (which draws nothing).
int font_cell(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

// The character a key types, by its key code so that Shift changes nothing; 0 for none.
char typed_character(SDLKey sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<char>(sym - 32);
    if ((sym >= SDLK_0 && sym <= SDLK_9) || sym == SDLK_SPACE) return static_cast<char>(sym);
    return 0;
}

void open_name_entry() {
    SDL_Rect whole{0, 0, 640, 480};
    my_fillrect(screen, &whole, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_Rect at{0, 0, 0, 0};
    my_blit(images[name_heading_image], nullptr, screen, &at);
    my_updaterect(screen, 0, 0, 640, 480);
    highscorer[0] = '\0';
}

// Applies one key press; returns the screen's result when the key ends it at once.
int apply_key(NameEntry& st, SDLKey sym) {
    if (sym == SDLK_ESCAPE) return entry_finished; // what was typed stays the holder's name
    if (sym == SDLK_BACKSPACE || sym == SDLK_DELETE) {
        if (st.length > 0) {
            highscorer[--st.length] = '\0';
            st.redraw = true;
            playsound(confirm_sound, name_channel);
        }
    } else if (sym == SDLK_RETURN) {
        st.done = true;
        playsound(accept_sound, name_channel);
    } else if (const char c = typed_character(sym)) {
        if (st.length < max_name_length) {
            highscorer[st.length++] = c;
            highscorer[st.length] = '\0';
            st.redraw = true;
            playsound(select_sound, name_channel);
        }
    }
    return entry_goes_on;
}

// The key that types a character the pad chose.
SDLKey key_of(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<SDLKey>(SDLK_a + (c - 'A'));
    return static_cast<SDLKey>(c); // a digit or the space
}

void choose_next(NameEntry& st, int step) {
    if (st.length >= max_name_length) return;
    st.chosen = (st.chosen + step + num_pad_characters) % num_pad_characters;
    playsound(select_sound, name_channel);
}

// Applies a pad input pressed: up and down change the character being chosen, right or A
// types it, left or B removes the last character, Start finishes like Return.
void apply_pad_input(NameEntry& st, int input) {
    switch (input) {
    case pad_dpad_up:
    case pad_stick_up:
        choose_next(st, 1);
        break;
    case pad_dpad_down:
    case pad_stick_down:
        choose_next(st, -1);
        break;
    case pad_dpad_right:
    case pad_stick_right:
    case pad_a:
        if (st.length < max_name_length) {
            apply_key(st, key_of(pad_characters[st.chosen]));
            st.chosen = 0;
        }
        break;
    case pad_dpad_left:
    case pad_stick_left:
    case pad_b:
        apply_key(st, SDLK_BACKSPACE);
        break;
    case pad_start:
        apply_key(st, SDLK_RETURN);
        break;
    default:
        return;
    }
    st.choosing = true;
    st.redraw = true;
}

// A finger on the game chooses as the pad does: a swipe up or down changes the character
// being chosen, a tap or a swipe right takes it, a swipe left removes the last character.
// While the character being chosen is not shown, a tap only shows it.
void apply_stroke(NameEntry& st, TouchStroke stroke) {
    switch (stroke) {
    case touch_tap:
        if (st.choosing) {
            apply_pad_input(st, pad_a);
        } else {
            st.choosing = true;
            st.redraw = true;
        }
        break;
    case touch_right:
        apply_pad_input(st, pad_a);
        break;
    case touch_up:
        apply_pad_input(st, pad_dpad_up);
        break;
    case touch_down:
        apply_pad_input(st, pad_dpad_down);
        break;
    case touch_left:
        apply_pad_input(st, pad_b);
        break;
    case no_touch_stroke:
        break;
    }
}

// Takes every pending event in order; Return only marks the entry done, so the events
// after it in the same batch still count.
int take_name_events(NameEntry& st) {
    SDL_Event ev;
    while (my_pollevent(&ev)) {
        if (ev.type == SDL_QUIT) return entry_quit;
        if (is_pad_event(ev)) {
            const PadChanges read = read_pad_event(ev);
            for (int i = 0; i < read.count; ++i)
                if (read.changes[i].pressed) apply_pad_input(st, read.changes[i].input);
            continue;
        }
        if (const TouchStroke stroke = touch_stroke(ev); stroke != no_touch_stroke) {
            apply_stroke(st, stroke);
            continue;
        }
        if (ev.type != SDL_KEYDOWN) continue;
        if (st.choosing) {
            st.choosing = false;
            st.redraw = true;
        }
        const int result = apply_key(st, ev.key.keysym.sym);
        if (result != entry_goes_on) return result;
    }
    return entry_goes_on;
}

// Where character i of a name n characters long stands: the name is centred on its full
// length, and a space takes a cell of room like any other character.
SDL_Rect name_cell(int i, int n) {
    SDL_Surface* font = images[letters_image];
    const int cell_w = font->w / font_cells;
    const int left = (640 - n * cell_w) / 2;
    return SDL_Rect{static_cast<Sint16>(left + i * font->w / font_cells), name_band_y,
                    static_cast<Uint16>(cell_w), static_cast<Uint16>(font->h)};
}

// Draws a character of the bitmap font in its cell; a space draws nothing.
void draw_character(char c, SDL_Rect cell) {
    const int k = font_cell(c);
    if (k < 0) return;
    SDL_Surface* font = images[letters_image];
    SDL_Rect src{static_cast<Sint16>(k * font->w / font_cells), 0, cell.w, cell.h};
    my_blit(font, &src, screen, &cell);
}

// Where the character being chosen goes: the cell after the name.
SDL_Rect chosen_cell(const NameEntry& st) {
    return name_cell(st.length, st.length);
}

void draw_chosen(const NameEntry& st) {
    if (st.shown) draw_character(pad_characters[st.chosen], chosen_cell(st));
}

bool shows_chosen(const NameEntry& st) {
    return st.choosing && st.length < max_name_length;
}

// Every blink_cycles cycles the chosen character is hidden or shown again.
void blink_chosen(NameEntry& st) {
    if (!shows_chosen(st) || ++st.blink < blink_cycles) return;
    st.blink = 0;
    st.shown = !st.shown;
    SDL_Rect cell = chosen_cell(st);
    my_fillrect(screen, &cell, SDL_MapRGB(screen->format, 0, 0, 0));
    draw_chosen(st);
    my_updaterect(screen, cell.x, cell.y, cell.w, cell.h);
}

// Redraws the band under the heading with the name centred on its full length.
void draw_name_band(NameEntry& st) {
    if (!st.redraw) return;
    const int h = images[letters_image]->h;
    SDL_Rect band{0, name_band_y, 640, static_cast<Uint16>(h)};
    my_fillrect(screen, &band, SDL_MapRGB(screen->format, 0, 0, 0));
    for (int i = 0; i < st.length; ++i)
        draw_character(highscorer[i], name_cell(i, st.length));
    if (shows_chosen(st)) {
        st.shown = true;
        st.blink = 0;
        draw_chosen(st);
    }
    my_updaterect(screen, 0, name_band_y, 640, h);
    st.redraw = false;
}

} // namespace

namespace {

int run_name_entry() {
    NameEntry st;
    for (;;) {
        const int result = take_name_events(st);
        if (result != entry_goes_on) return result;
        draw_name_band(st);
        blink_chosen(st);
        keep_music_playing(highscore_music);
        my_delay(50);
        if (st.done) return entry_finished;
    }
}

} // namespace

// The page around the game, where there is one, knows while the name is being entered.
int sign_highscore(int /*player*/) {
    open_name_entry();
    name_entry_shown(true);
    const int result = run_name_entry();
    name_entry_shown(false);
    return result;
}

} // namespace pyrrhex
