// SPDX-License-Identifier: MIT
// The options screen: background detail, each player's bucket width and the two volumes,
// changed by the arrow keys or by clicks, heard at once and stored as the screen is left.
#include "media/assets.h"
#include "media/drawing.h"
#include "media/loop_seam.h"
#include "media/pads.h"
#include "media/sound.h"
#include "menus/menus.h"
#include "settings/settings.h"

#include <algorithm>
#include <array>
#include <string>

namespace pyrrhex {

namespace {

// The six items in the order the highlight walks them.
enum OptionItem { item_detail, item_width1, item_width2, item_effects, item_music, item_ok };
constexpr int no_item = -1;

// Rows and the left column.
constexpr int detail_y = 84;
constexpr int difficulty_y = 198;
constexpr int volume_y = 312;
constexpr int column0_x = 220;
constexpr int meter_cells = 9;
constexpr int max_volume = 8;

struct OptionsState {
    int selection = item_detail;
    int highlighted = item_detail; // the item drawn highlighted; the screen opens with it
    bool redraw = false;           // the selection is drawn again, moved or not
    std::array<bool, 6> changed{}; // items whose value changed since the last redraw
    bool done = false;
    int result = 0;
};

int cell_w() {
    return images[first_volume_image]->w;
}
int cell_h() {
    return images[first_volume_image]->h;
}
int meter_x(int column) {
    return column == 0 ? column0_x : 640 - meter_cells * cell_w();
}
int ok_x() {
    return (640 - images[ok_image]->w) / 2;
}
int ok_y() {
    return 480 - images[ok_image]->h;
}

void blit_at(int image, int x, int y) {
    SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    my_blit(images[image], nullptr, screen, &at);
}

// The choice pictures: "on" when the item is highlighted.
int detail_picture(bool on) {
    const int choice = zen ? zen_image : normal_image;
    return on ? choice : plain_twin(choice);
}
int width_picture(int player, bool on) {
    const int choice = width[player] == 1 ? hard_image : normal_image;
    return on ? choice : plain_twin(choice);
}

void show_ok(bool on) {
    blit_at(on ? ok_image : plain_twin(ok_image), ok_x(), ok_y());
    my_updaterect(screen, 0, 0, 640, 480);
}

void draw_item(int item, bool on) {
    switch (item) {
    case item_detail:
        show_option_img(1, detail_y, detail_picture(on));
        break;
    case item_width1:
        show_option_img(0, difficulty_y, width_picture(0, on));
        break;
    case item_width2:
        show_option_img(1, difficulty_y, width_picture(1, on));
        break;
    case item_effects:
        show_option_meter(0, effects_volume, on);
        break;
    case item_music:
        show_option_meter(1, music_volume, on);
        break;
    case item_ok:
        show_ok(on);
        break;
    default:
        break;
    }
}

void draw_options_screen() {
    SDL_Rect whole{0, 0, 640, 480};
    my_fillrect(screen, &whole, SDL_MapRGB(screen->format, 0, 0, 0));
    blit_at(options_heading_image, (640 - images[options_heading_image]->w) / 2, 0);
    blit_at(detail_label_image, 0, detail_y);
    draw_item(item_detail, true);
    show_option_img(0, difficulty_y - images[player_one_label_image]->h, player_one_label_image);
    show_option_img(1, difficulty_y - images[player_two_label_image]->h, player_two_label_image);
    blit_at(difficulty_label_image, 0, difficulty_y);
    draw_item(item_width1, false);
    draw_item(item_width2, false);
    if (use_sound) {
        show_option_img(0, volume_y - images[effects_label_image]->h, effects_label_image);
        show_option_img(1, volume_y - images[music_label_image]->h, music_label_image);
        blit_at(volume_label_image, 0, volume_y);
        draw_item(item_effects, false);
        draw_item(item_music, false);
    }
    blit_at(plain_twin(ok_image), ok_x(), ok_y());
    my_updaterect(screen, 0, 0, 640, 480);
}

int stepped_volume(int volume, SDLKey key) {
    if (key == SDLK_LEFT) return std::max(volume - 1, 0);
    if (key == SDLK_RIGHT) return std::min(volume + 1, max_volume);
    return volume;
}

// Left, Right, Space and Return on the selected item.
void change_selected(OptionsState& st, SDLKey key) {
    st.changed[st.selection] = true;
    switch (st.selection) {
    case item_detail:
        zen = 1 - zen;
        break;
    case item_width1:
        width[0] = 3 - width[0];
        break;
    case item_width2:
        width[1] = 3 - width[1];
        break;
    case item_ok:
        st.done = true;
        break;
    default:
        break;
    }
    if (use_sound) {
        if (st.selection == item_effects) {
            effects_volume = stepped_volume(effects_volume, key);
            set_effects_volume(effects_volume);
        } else if (st.selection == item_music) {
            music_volume = stepped_volume(music_volume, key);
            set_music_volume(music_volume);
        }
    }
    // Redrawn and heard even when nothing changed (a meter at its end, Space on a meter).
    st.redraw = true;
}

void apply_key(OptionsState& st, SDLKey key) {
    switch (key) {
    case SDLK_ESCAPE:
        st.selection = item_ok;
        st.done = true;
        break;
    case SDLK_UP:
        if (st.selection > item_detail) --st.selection;
        if (!use_sound && (st.selection == item_effects || st.selection == item_music))
            st.selection = item_width2;
        break;
    case SDLK_DOWN:
        if (st.selection < item_ok) ++st.selection;
        if (!use_sound && (st.selection == item_effects || st.selection == item_music))
            st.selection = item_ok;
        break;
    case SDLK_LEFT:
    case SDLK_RIGHT:
    case SDLK_SPACE:
    case SDLK_RETURN:
        change_selected(st, key);
        break;
    default:
        break;
    }
}

// The meter cell under x on the meter that starts at x0 (both edges count, so the pixel
// just past the last cell still means the loudest).
int meter_cell(int x, int x0) {
    return std::min((x - x0) / cell_w(), max_volume);
}

void apply_click(OptionsState& st, int x, int y) {
    // Every choice is hit-tested with the size of the "normal" picture, whatever it shows.
    const int choice_w = images[normal_image]->w;
    const int choice_h = images[normal_image]->h;
    int chosen = no_item;
    if (y >= detail_y && y <= detail_y + choice_h && x >= 640 - choice_w) {
        zen = 1 - zen;
        chosen = item_detail;
    } else if (y >= difficulty_y && y <= difficulty_y + choice_h) {
        if (x >= column0_x && x <= column0_x + choice_w) {
            width[0] = 3 - width[0];
            chosen = item_width1;
        } else if (x >= 640 - choice_w) {
            width[1] = 3 - width[1];
            chosen = item_width2;
        }
    } else if (y >= ok_y() && x >= ok_x() && x <= ok_x() + images[ok_image]->w) {
        chosen = item_ok;
        st.done = true;
    }
    if (use_sound == 1 && y >= volume_y && y <= volume_y + cell_h()) {
        if (x >= meter_x(0) && x <= meter_x(0) + meter_cells * cell_w()) {
            effects_volume = meter_cell(x, meter_x(0));
            set_effects_volume(effects_volume);
            chosen = item_effects;
        } else if (x >= meter_x(1)) {
            music_volume = meter_cell(x, meter_x(1));
            set_music_volume(music_volume);
            chosen = item_music;
        }
    }
    if (chosen == no_item) return;
    st.changed[chosen] = true;
    // A click on the highlighted item redraws it with its new value; a click on another
    // item is redrawn by the move of the highlight.
    if (chosen == st.highlighted) st.redraw = true;
    st.selection = chosen;
}

void apply_event(OptionsState& st, const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_KEYDOWN:
        apply_key(st, ev.key.keysym.sym);
        break;
    case SDL_MOUSEBUTTONDOWN:
        apply_click(st, ev.button.x, ev.button.y);
        break;
    case SDL_QUIT:
        st.done = true;
        st.result = 1;
        break;
    default:
        break;
    }
}

// A pad: up and down on the stick or the d-pad move the highlight, left and right change
// the highlighted choice, A activates it, B returns to the title.
const PadKeys options_pad_keys = pad_keys({{pad_dpad_up, SDLK_UP},
                                           {pad_stick_up, SDLK_UP},
                                           {pad_dpad_down, SDLK_DOWN},
                                           {pad_stick_down, SDLK_DOWN},
                                           {pad_dpad_left, SDLK_LEFT},
                                           {pad_stick_left, SDLK_LEFT},
                                           {pad_dpad_right, SDLK_RIGHT},
                                           {pad_stick_right, SDLK_RIGHT},
                                           {pad_a, SDLK_RETURN},
                                           {pad_b, SDLK_ESCAPE}});

// The highlight is taken off the item that has it even when a change and a move came in
// the same pass, so that only one item is ever drawn highlighted; and every item changed
// in the pass shows its new value, also when the highlight went on and came back to
// where it was.
void redraw_selection(OptionsState& st) {
    if (st.selection == st.highlighted && !st.redraw) return;
    for (int item = item_detail; item <= item_ok; ++item) {
        if (item == st.selection) continue;
        if (item == st.highlighted || st.changed[item]) draw_item(item, false);
    }
    draw_item(st.selection, true);
    playsound(select_sound, -1);
    st.highlighted = st.selection;
    st.redraw = false;
    st.changed = {};
}

} // namespace

void show_option_img(int column, int y, int image) {
    SDL_Surface* picture = images[image];
    const int x = column == 0 ? column0_x : 640 - picture->w;
    blit_at(image, x, y);
    my_updaterect(screen, x, y, picture->w, picture->h);
}

void show_option_meter(int column, int value, int highlighted) {
    const int x0 = meter_x(column);
    SDL_Rect area{static_cast<Sint16>(x0), static_cast<Sint16>(volume_y),
                  static_cast<Uint16>(meter_cells * cell_w()), static_cast<Uint16>(cell_h())};
    SDL_Rect fill = area;
    my_fillrect(screen, &fill, SDL_MapRGB(screen->format, 0, 0, 0));
    for (int i = 0; i <= value && i < meter_cells; ++i) {
        const int step = first_volume_image + 2 * (i / 2); // each picture serves two cells
        blit_at(highlighted ? step : plain_twin(step), x0 + i * cell_w(), volume_y);
    }
    my_updaterect(screen, area.x, area.y, area.w, area.h);
}

int optionscreen() {
    const std::string stored = options_text();
    OptionsState st;
    draw_options_screen();
    do {
        take_events(options_pad_keys, [&st](const SDL_Event& ev) { apply_event(st, ev); });
        redraw_selection(st);
        keep_music_playing(title_music);
        my_delay(50);
    } while (!st.done);
    // A changed setting is stored as the screen is left, so that a game killed or a tab
    // closed before the program's end keeps it.
    if (options_text() != stored) write_options();
    return st.result;
}

} // namespace pyrrhex
