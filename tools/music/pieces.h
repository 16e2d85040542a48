// SPDX-License-Identifier: MIT
// The five pieces of the game: which source text becomes which module file, and the steps
// from text to module bytes, shared by the generator and its tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "music/score.h"

namespace assetgen {

struct PieceFile {
    const char* source; // under data/music/
    const char* output; // relative to the data root (the game's asset table)
    ModuleFormat format;
};

extern const std::array<PieceFile, 5> piece_files;

// Reads a whole file; false if it cannot be opened.
bool read_text(const std::string& path, std::string* text);

// Reads data/music/instruments.txt and one piece, checking its format against the file.
bool load_piece(const std::string& src_dir, const PieceFile& pf, Piece* piece, std::string* error);

// The module's bytes in the piece's format (empty with a message on failure).
std::vector<std::uint8_t> module_bytes(const Piece& piece, std::string* error);

} // namespace assetgen
