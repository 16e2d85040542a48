// SPDX-License-Identifier: MIT
// The eight settings as one value, which the options-file tests set, read back, compare and
// print.
#pragma once

#include "settings/settings.h"

#include <cstring>
#include <ostream>
#include <string>

namespace pyrrhex::test {

struct Settings {
    int highscore;
    std::string highscorer;
    int zen, width0, width1, effects, music;
    bool operator==(const Settings& o) const {
        return highscore == o.highscore && highscorer == o.highscorer && zen == o.zen &&
               width0 == o.width0 && width1 == o.width1 && effects == o.effects && music == o.music;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Settings& s) {
    return os << s.highscore << " '" << s.highscorer << "' zen=" << s.zen << " w=" << s.width0
              << "," << s.width1 << " fx=" << s.effects << " mus=" << s.music;
}

// The settings the game holds now.
inline Settings current_settings() {
    return {highscore, highscorer, zen, width[0], width[1], effects_volume, music_volume};
}

// Gives the game these settings.
inline void set_settings(const Settings& s) {
    highscore = s.highscore;
    std::strcpy(highscorer, s.highscorer.c_str());
    zen = s.zen;
    width[0] = s.width0;
    width[1] = s.width1;
    effects_volume = s.effects;
    music_volume = s.music;
}

} // namespace pyrrhex::test
