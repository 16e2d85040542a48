// SPDX-License-Identifier: MIT
// Start-up in its fixed order, the top-level loop over the screens, and the orderly end.
#include "app/app.h"
#include "game/game.h"
#include "highscore/highscore.h"
#include "media/assets.h"
#include "menus/menus.h"
#include "settings/settings.h"

namespace pyrrhex {

namespace {

// A game starts with its own track: the title music stops first.
int play_game(int mode) {
    if (use_sound == 1) Mix_HaltMusic();
    return game(mode);
}

Mix_Music* free_music(Mix_Music* music) {
    if (music) Mix_FreeMusic(music);
    return nullptr;
}

} // namespace

int pyrrhex_main(int argc, char** argv) {
    use_sound = 1;
    use_fullscreen = 0;
    parse_command_line(argc, argv);
    set_default_options();
    read_options();
    setup();
    if (use_sound) {
        Mix_Volume(-1, effects_volume * 16);
        Mix_VolumeMusic(music_volume * 16);
    }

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
    if (use_sound == 1) {
        // Nothing may play what is freed: stop the music and every channel first.
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        for (Mix_Music*& music : game_musics)
            music = free_music(music);
        title_music = free_music(title_music);
        highscore_music = free_music(highscore_music);
        for (Mix_Chunk*& chunk : sounds) {
            Mix_FreeChunk(chunk);
            chunk = nullptr;
        }
        Mix_CloseAudio();
    }
    SDL_Quit();
}

} // namespace pyrrhex
