// SPDX-License-Identifier: MIT
// Reading the music sources: statements (a head line and its indented continuation lines),
// comments, words and key=value settings, with the line number kept for every message.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct Statement {
    int line = 0;                  // line of the head
    std::vector<std::string> head; // words of the head line
    std::vector<std::string> body; // words of the indented lines that follow
    std::vector<int> body_lines;   // line of each body word
};

// Splits a text into statements. '#' at the start of a line or after white space starts a
// comment (so a sharp in "C#4" is kept).
std::vector<Statement> read_statements(const std::string& text);

// "file:line: what", the form of every message about a source text.
std::string where(const std::string& file, int line, const std::string& what);

// Reads "key=value" words into *keys; a word without '=' is an error.
bool read_settings(const std::vector<std::string>& words, std::map<std::string, std::string>* keys,
                   std::string* bad_word);

// Strict number parsing: the whole text must be the number.
bool parse_int(const std::string& text, int* value);
bool parse_double(const std::string& text, double* value);

// A pitch in scientific notation ("C4" is middle C, "F#2", "Bb3", tracker-style "C-4"), as a
// MIDI number (C4 = 60). Returns false for anything else.
bool parse_pitch(const std::string& text, int* midi);

} // namespace assetgen
