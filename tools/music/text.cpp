// SPDX-License-Identifier: MIT
// Reading the music sources: statements, comments, words, settings and pitches.
#include "music/text.h"

#include <cstdlib>
#include <sstream>

namespace assetgen {

namespace {

// Splits a music source into statements and turns their words into settings, numbers and pitches.
// read_statements cuts the comment off each line, splits the rest into words, and either opens a
// statement or adds the words to the last one. The value parsers share no state. They return false
// on bad input and leave their output alone, except that read_settings keeps the pairs stored
// before the bad word.
std::string strip_comment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    }
    return line;
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

} // namespace

std::vector<Statement> read_statements(const std::string& text) {
    std::vector<Statement> statements;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so messages give the line an editor shows.
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string line = strip_comment(raw);
        const std::vector<std::string> words = words_of(line);
        if (words.empty()) continue;
        const bool indented = line[0] == ' ' || line[0] == '\t';
        // An indented line with no statement above it opens one itself.
        if (indented && !statements.empty()) {
            for (const std::string& w : words) {
                statements.back().body.push_back(w);
                statements.back().body_lines.push_back(number);
            }
            continue;
        }
        Statement s;
        s.line = number;
        s.head = words;
        statements.push_back(s);
    }
    return statements;
}

std::string where(const std::string& file, int line, const std::string& what) {
    return file + ":" + std::to_string(line) + ": " + what;
}

bool read_settings(const std::vector<std::string>& words, std::map<std::string, std::string>* keys,
                   std::string* bad_word) {
    for (const std::string& w : words) {
        // The first '=' splits, so a=b=c gives key a and value b=c. A repeated key keeps its last
        // value.
        const std::size_t eq = w.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == w.size()) {
            *bad_word = w;
            return false;
        }
        (*keys)[w.substr(0, eq)] = w.substr(eq + 1);
    }
    return true;
}

bool parse_int(const std::string& text, int* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // strtol clamps on overflow, so huge input fails the bounds too, and the cast to int loses
    // nothing.
    if (*end != '\0' || v < -1000000 || v > 1000000) return false;
    *value = static_cast<int>(v);
    return true;
}

bool parse_double(const std::string& text, double* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0') return false;
    *value = v;
    return true;
}

bool parse_pitch(const std::string& text, int* midi) {
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return false;
    int semitone = steps[text[0] - 'A'];
    std::size_t i = 1;
    if (text[i] == '#') {
        ++semitone;
        ++i;
    } else if (text[i] == 'b') {
        --semitone;
        ++i;
    } else if (text[i] == '-') {
        ++i;
    }
    // Exactly one octave digit must remain. Bb3 gives 11 - 1 = 10, then (3 + 1) * 12 + 10 = 58.
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '9') return false;
    *midi = (text[i] - '0' + 1) * 12 + semitone;
    return true;
}

} // namespace assetgen
