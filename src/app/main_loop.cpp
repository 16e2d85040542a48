// SPDX-License-Identifier: MIT
// Start-up in its fixed order, the top-level loop over the screens, and the orderly end.
#include "app/app.h"
#include "game/game.h"
#include "highscore/highscore.h"
#include "media/assets.h"
#include "media/sound.h"
#include "menus/menus.h"
#include "settings/settings.h"

#include <string>

namespace pyrrhex {

namespace {} // namespace

int play_game(int mode) {
    stop_music();
    const std::string stored = options_text();
    const int quit = game(mode);
    // A record taken and signed is stored as soon as its name entry has ended, before the
    // title comes back, so that a game killed or a tab closed later keeps it. (Inside the
    // game nothing may allocate, the name entry included; the write does.)
    if (options_text() != stored) write_options();
    return quit;
}

int pyrrhex_main(int argc, char** argv) {
    use_sound = 1;
    use_fullscreen = 0;
    parse_command_line(argc, argv);
    set_default_options();
    read_options();
    setup();
    set_effects_volume(effects_volume);
    set_music_volume(music_volume);

    int quit = 0;
    while (!quit) {
        switch (title()) {
        case title_one_player:
            quit = play_game(mode_one_player);
            break;
        case title_two_players:
            quit = play_game(mode_two_players);
            break;
        case title_vs:
            quit = play_game(mode_vs);
            break;
        case title_options:
            quit = optionscreen();
            break;
        case title_highscore:
            quit = highscorescreen();
            break;
        case title_exit:
            quit = 1;
            break;
        default:
            // Any other value shows the title menu again.
            break;
        }
    }

    write_options();
    pyrrhex_shutdown();
    return 0;
}

void pyrrhex_shutdown() {
    for (SDL_Surface*& image : images) {
        SDL_FreeSurface(image);
        image = nullptr;
    }
    SDL_FreeSurface(zen_background);
    zen_background = nullptr;
    close_audio();
    SDL_Quit();
}

} // namespace pyrrhex
