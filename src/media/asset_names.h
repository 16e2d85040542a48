// SPDX-License-Identifier: MIT
// The asset tables: every picture, sound and music file the game loads, by number,
// relative to the data root. Shared by the game and the asset generator (no SDL here).
#pragma once

#include <array>

namespace pyrrhex {

constexpr int num_images = 101;
constexpr int num_sounds = 18;
constexpr int num_game_musics = 3;

// Image n of the game is image_names[n]. Entries 49/50 and 52/53 name the same file:
// the third picture of a thin bucket is the same as the second.
constexpr std::array<const char*, num_images> image_names = {{
    "images/loading.png",                      // 0
    "images/bar.png",                          // 1
    "images/title/title.png",                  // 2
    "images/title/one-player.png",             // 3
    "images/title/one-player-off.png",         // 4
    "images/title/two-players.png",            // 5
    "images/title/two-players-off.png",        // 6
    "images/title/two-player-vs.png",          // 7
    "images/title/two-player-vs-off.png",      // 8
    "images/title/options.png",                // 9
    "images/title/options-off.png",            // 10
    "images/title/highscore.png",              // 11
    "images/title/highscore-off.png",          // 12
    "images/title/exit.png",                   // 13
    "images/title/exit-off.png",               // 14
    "images/options/options.png",              // 15
    "images/options/detail.png",               // 16
    "images/options/normal.png",               // 17
    "images/options/normal-off.png",           // 18
    "images/options/zen.png",                  // 19
    "images/options/zen-off.png",              // 20
    "images/options/player-one.png",           // 21
    "images/options/player-two.png",           // 22
    "images/options/difficulty.png",           // 23
    "images/options/hard.png",                 // 24
    "images/options/hard-off.png",             // 25
    "images/options/effects.png",              // 26
    "images/options/music.png",                // 27
    "images/options/volume.png",               // 28
    "images/options/0percent.png",             // 29
    "images/options/0percent-off.png",         // 30
    "images/options/25percent.png",            // 31
    "images/options/25percent-off.png",        // 32
    "images/options/50percent.png",            // 33
    "images/options/50percent-off.png",        // 34
    "images/options/75percent.png",            // 35
    "images/options/75percent-off.png",        // 36
    "images/options/100percent.png",           // 37
    "images/options/100percent-off.png",       // 38
    "images/options/ok.png",                   // 39
    "images/options/ok-off.png",               // 40
    "images/game/background.png",              // 41
    "images/game/bucket/bucket1.png",          // 42
    "images/game/bucket/bucket2.png",          // 43
    "images/game/bucket/bucket3.png",          // 44
    "images/game/bucket/bucket1red.png",       // 45
    "images/game/bucket/bucket2red.png",       // 46
    "images/game/bucket/bucket3red.png",       // 47
    "images/game/bucket/small-bucket1.png",    // 48
    "images/game/bucket/small-bucket2.png",    // 49
    "images/game/bucket/small-bucket2.png",    // 50
    "images/game/bucket/small-bucket1red.png", // 51
    "images/game/bucket/small-bucket2red.png", // 52
    "images/game/bucket/small-bucket2red.png", // 53
    "images/game/bomb/bomb0.png",              // 54
    "images/game/bomb/bomb1.png",              // 55
    "images/game/bomb/bomb2.png",              // 56
    "images/game/bomb/bomb3.png",              // 57
    "images/game/bomb/explosion1.png",         // 58
    "images/game/bomb/explosion2.png",         // 59
    "images/game/bomber/bomber-sad.png",       // 60
    "images/game/bomber/bomber-happy.png",     // 61
    "images/game/bomber/bomber-amazed.png",    // 62
    "images/game/drop/drop-up.png",            // 63
    "images/game/drop/drop-right-up.png",      // 64
    "images/game/drop/drop-right.png",         // 65
    "images/game/drop/drop-right-down.png",    // 66
    "images/game/drop/drop-down.png",          // 67
    "images/game/drop/drop-left-down.png",     // 68
    "images/game/drop/drop-left.png",          // 69
    "images/game/drop/drop-left-up.png",       // 70
    "images/game/numbers/0.png",               // 71
    "images/game/numbers/1.png",               // 72
    "images/game/numbers/2.png",               // 73
    "images/game/numbers/3.png",               // 74
    "images/game/numbers/4.png",               // 75
    "images/game/numbers/5.png",               // 76
    "images/game/numbers/6.png",               // 77
    "images/game/numbers/7.png",               // 78
    "images/game/numbers/8.png",               // 79
    "images/game/numbers/9.png",               // 80
    "images/game/numbers/0red.png",            // 81
    "images/game/numbers/1red.png",            // 82
    "images/game/numbers/2red.png",            // 83
    "images/game/numbers/3red.png",            // 84
    "images/game/numbers/4red.png",            // 85
    "images/game/numbers/5red.png",            // 86
    "images/game/numbers/6red.png",            // 87
    "images/game/numbers/7red.png",            // 88
    "images/game/numbers/8red.png",            // 89
    "images/game/numbers/9red.png",            // 90
    "images/game/highscore.png",               // 91
    "images/game/paused.png",                  // 92
    "images/game/game-over.png",               // 93
    "images/game/press-fire.png",              // 94
    "images/game/press-escape.png",            // 95
    "images/spray-cyan.png",                   // 96
    "images/spray-black.png",                  // 97
    "images/spray-blue.png",                   // 98
    "images/highscore/highscore.png",          // 99
    "images/highscore/letters.png",            // 100
}};

// The pictures by name. Where a picture has a plain twin (an entry or a choice not
// highlighted), the plain one is always the next image.
constexpr int loading_image = 0;
constexpr int loading_bar_image = 1;
constexpr int title_image = 2;
constexpr int one_player_entry_image = 3;
constexpr int two_players_entry_image = 5;
constexpr int vs_entry_image = 7;
constexpr int options_entry_image = 9;
constexpr int highscore_entry_image = 11;
constexpr int exit_entry_image = 13;
constexpr int options_heading_image = 15;
constexpr int detail_label_image = 16;
constexpr int normal_image = 17; // then normal-off, zen, zen-off
constexpr int zen_image = 19;
constexpr int player_one_label_image = 21;
constexpr int player_two_label_image = 22;
constexpr int difficulty_label_image = 23;
constexpr int hard_image = 24; // then hard-off; the easy choice is "normal"
constexpr int effects_label_image = 26;
constexpr int music_label_image = 27;
constexpr int volume_label_image = 28;
constexpr int first_volume_image = 29; // 0 %, 25 %, .. 100 %, each with its plain twin
constexpr int ok_image = 39;
constexpr int background_image = 41;
constexpr int first_wide_bucket_image = 42; // three blue, then three red
constexpr int first_thin_bucket_image = 48; // three blue, then three red
constexpr int bomb_image = 54;              // unlit; three lit ones follow
constexpr int first_lit_bomb_image = 55;
constexpr int explosion_image = 58; // and its second frame
constexpr int bomber_sad_image = 60;
constexpr int bomber_happy_image = 61;
constexpr int bomber_amazed_image = 62;
constexpr int drop_up_image = 63; // then clockwise: right-up, right, .., left-up
constexpr int drop_right_up_image = 64;
constexpr int drop_right_down_image = 66;
constexpr int drop_down_image = 67;
constexpr int drop_left_down_image = 68;
constexpr int drop_left_up_image = 70;
constexpr int first_digit_image = 71; // 0..9 blue, then 0..9 red
constexpr int badge_image = 91;       // the score box's high-score badge
constexpr int paused_image = 92;
constexpr int game_over_image = 93;
constexpr int press_fire_image = 94;
constexpr int press_escape_image = 95;
constexpr int cyan_paint_image = 96;
constexpr int black_paint_image = 97;
constexpr int blue_paint_image = 98;
constexpr int name_heading_image = 99;
constexpr int letters_image = 100; // one row of 36 cells: 0..9, then A..Z

// The plain twin of a highlighted picture.
constexpr int plain_twin(int highlighted) {
    return highlighted + 1;
}

// The highlighted picture of each title entry, in menu order. Setup sizes the title menu's
// box from them.
constexpr std::array<int, 6> title_option_images = {one_player_entry_image, two_players_entry_image,
                                                    vs_entry_image,         options_entry_image,
                                                    highscore_entry_image,  exit_entry_image};

constexpr const char* icon_name = "images/icon.png";

constexpr std::array<const char*, num_sounds> sound_names = {{
    "sounds/select.wav",       // 0
    "sounds/confirm.wav",      // 1
    "sounds/fuse.wav",         // 2
    "sounds/explosion.wav",    // 3
    "sounds/bigexplosion.wav", // 4
    "sounds/splash1.wav",      // 5
    "sounds/splash2.wav",      // 6
    "sounds/splash3.wav",      // 7
    "sounds/splash4.wav",      // 8
    "sounds/splash5.wav",      // 9
    "sounds/splash6.wav",      // 10
    "sounds/splash7.wav",      // 11
    "sounds/splash8.wav",      // 12
    "sounds/oneup.wav",        // 13
    "sounds/level8.wav",       // 14
    "sounds/highscore.wav",    // 15
    "sounds/spray.wav",        // 16
    "sounds/can-shake.wav",    // 17
}};

// The sounds by name.
constexpr int select_sound = 0;
constexpr int confirm_sound = 1;
constexpr int fuse_sound = 2;
constexpr int explosion_sound = 3;
constexpr int big_explosion_sound = 4;
constexpr int first_splash_sound = 5; // one per level, 1 to 8
constexpr int oneup_sound = 13;
constexpr int level8_sound = 14;
constexpr int highscore_sound = 15;
constexpr int hiss_sound = 16;
constexpr int can_shake_sound = 17;

// The mixer channels the screens play on (-1 is the first free one): a sound on a busy
// channel cuts the one before it.
constexpr int name_channel = 0;    // the name entry's clicks
constexpr int splash_channel = 1;  // a caught bomb's splash
constexpr int blast_channel = 1;   // a missed bomb's explosions
constexpr int fuse_channel = 2;    // the fuse while bombs burn
constexpr int spray_channel = 2;   // the hiss and rattle of the spray can
constexpr int fanfare_channel = 3; // a bonus bucket, level 8, a new high score

constexpr const char* title_music_name = "music/bizjung.it";
constexpr const char* highscore_music_name = "music/waterfal.mod";
constexpr std::array<const char*, num_game_musics> game_music_names = {{
    "music/fdn-arab.s3m",
    "music/gluppobe.mod",
    "music/astraltr.mod",
}};

} // namespace pyrrhex
