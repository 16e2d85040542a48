// SPDX-License-Identifier: MIT
// write_music: the five pieces, parsed from data/music/ and written as IT, S3M and MOD files.
#include <cstdio>
#include <fstream>

#include "assetgen.h"
#include "common/png_io.h"
#include "media/asset_names.h"
#include "music/pieces.h"

namespace assetgen {

// Turns text sources into tracker modules on disk. write_music walks this table in order:
// load_piece parses the instrument recipes and then the piece, module_bytes hands the song to the
// writer for its format, and the result goes under out_root. Messages travel up through one error
// string per piece and are printed in write_music. The first failure ends the run, leaving modules
// already written in place.
const std::array<PieceFile, 5> piece_files = {{
    {"bizjung.txt", pyrrhex::title_music_name, ModuleFormat::it},
    {"waterfal.txt", pyrrhex::highscore_music_name, ModuleFormat::mod},
    {"fdn-arab.txt", pyrrhex::game_music_names[0], ModuleFormat::s3m},
    {"gluppobe.txt", pyrrhex::game_music_names[1], ModuleFormat::mod},
    {"astraltr.txt", pyrrhex::game_music_names[2], ModuleFormat::mod},
}};

// Replaces whatever *text held; an empty file gives an empty string and true. Binary mode keeps
// line endings as they are on disk.
bool read_text(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// src_dir is joined without a separator, so it must be empty or end in one. The recipes are read
// again for each piece.
bool load_piece(const std::string& src_dir, const PieceFile& pf, Piece* piece, std::string* error) {
    const std::string recipe_path = src_dir + "music/instruments.txt";
    const std::string piece_path = src_dir + "music/" + pf.source;
    std::string recipe_text, piece_text;
    if (!read_text(recipe_path, &recipe_text)) {
        *error = "cannot read " + recipe_path;
        return false;
    }
    if (!read_text(piece_path, &piece_text)) {
        *error = "cannot read " + piece_path;
        return false;
    }
    std::vector<InstrumentRecipe> recipes;
    // The || fixes the order: the piece is parsed only once recipes has been filled.
    if (!parse_recipes(recipe_text, recipe_path, &recipes, error) ||
        !parse_piece(piece_text, piece_path, recipes, piece, error))
        return false;
    // module_bytes picks its writer from piece->format, so a mismatch would put one format's bytes
    // under another's file name.
    if (piece->format != pf.format) {
        *error = piece_path + ": the format does not match " + pf.output;
        return false;
    }
    // The player counts an S3M's or an IT's voices by the channels its patterns use, and
    // every piece must give it module_voices (see song.h); a MOD is written with them all.
    if (piece->format != ModuleFormat::mod) {
        const Song& song = piece->song;
        if (song.channels != module_voices) {
            *error = piece_path + ": an S3M or IT piece has " + std::to_string(module_voices) +
                     " channels, as every module gives the player that many voices";
            return false;
        }
        for (int ch = 0; ch < song.channels; ++ch) {
            bool used = false;
            for (const Pattern& p : song.patterns)
                for (int row = 0; row < rows_per_pattern && !used; ++row) {
                    // Cells lie row by row: with 4 channels, row 2 of channel index 1 is cell 2 *
                    // 4 + 1 = 9.
                    const Cell& c = p.cells[static_cast<std::size_t>(row) * song.channels + ch];
                    // One field is enough, so a cell with only a volume or an effect counts as
                    // use. Once used is set, the row loop ends at once for the remaining patterns
                    // too.
                    used = c.note != no_note || c.instrument != 0 || c.volume != no_volume ||
                           c.effect != Effect::none;
                }
            if (!used) {
                *error = piece_path + ": channel " + std::to_string(ch + 1) +
                         " is empty, so the player would count one voice less";
                return false;
            }
        }
    }
    return true;
}

std::vector<std::uint8_t> module_bytes(const Piece& piece, std::string* error) {
    switch (piece.format) {
    case ModuleFormat::mod:
        return write_mod(piece.song, error);
    case ModuleFormat::s3m:
        return write_s3m(piece.song, error);
    case ModuleFormat::it:
        return write_it(piece.song, error);
    }
    // Reached only by a value outside the enum; error stays untouched.
    return {};
}

bool write_music(const std::string& src_dir, const std::string& out_root) {
    for (const PieceFile& pf : piece_files) {
        Piece piece;
        std::string error;
        if (!load_piece(src_dir, pf, &piece, &error)) {
            std::fprintf(stderr, "music: %s\n", error.c_str());
            return false;
        }
        const std::vector<std::uint8_t> bytes = module_bytes(piece, &error);
        const std::string path = out_root + pf.output;
        // Empty bytes with a message are a failure and stop the run; without one, the piece is
        // skipped below and the result can still be true.
        if (bytes.empty() && !error.empty()) {
            std::fprintf(stderr, "music: %s: %s\n", path.c_str(), error.c_str());
            return false;
        }
        if (bytes.empty()) {
            // A writer that is not there yet gives nothing and says nothing.
            std::fprintf(stderr, "music: no writer gave bytes for %s\n", path.c_str());
            continue;
        }
        std::ofstream out;
        // If the folders cannot be made, the stream stays closed and the write sets its error
        // state, so the single test below covers folder, open and write failures.
        if (make_parent_dirs(path)) out.open(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "music: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

} // namespace assetgen
