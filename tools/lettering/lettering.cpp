// SPDX-License-Identifier: MIT
// write_lettering: every picture of the game that is lettering (menus, options, notices,
// name entry, loading screen), from the font and the words files under data/lettering/.
#include "assetgen.h"
#include "common/png_io.h"
#include "font.h"
#include "media/asset_names.h"
#include "palette.h"
#include "render.h"
#include "scenes.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace assetgen {

namespace lettering {
namespace {

enum class Kind { word, pair, loading, title, name_entry };

// How a words line becomes a picture. A box size of 0 means "fit the text, plus pad".
struct Style {
    const char* name;
    Kind kind;
    int scale, outline_px, drop_px;
    Rgb on_top, on_bottom, on_outline;    // the picture (highlighted one of a pair)
    Rgb off_top, off_bottom, off_outline; // the plain one of a pair
    int box_w, box_h, pad;
    Rgb background; // black on the menu screens; see-through over the playfield
    bool framed;    // a border round the box (buttons)
};

using namespace colour;
constexpr Rgb dim_low = 0x6A7393; // the dim lettering's lower rows

// The menu entries are 40 high so that six of them stack from y 202 to 442 below the
// 200-high title picture; the option choices share one size because clicks use it.
constexpr Style styles[] = {
    {"entry-pair", Kind::pair, 4, 2, 2, gold, gold_deep, gold_outline, dim, dim_low, dim_outline, 0,
     40, 6, black, false},
    {"heading", Kind::word, 6, 3, 3, gold, gold_deep, gold_outline, 0, 0, 0, 0, 0, 4, black, false},
    {"label", Kind::word, 3, 2, 2, paper, paper_shade, dim_outline, 0, 0, 0, 0, 32, 4, black,
     false},
    {"choice-pair", Kind::pair, 3, 2, 2, gold, gold_deep, gold_outline, dim, dim_low, dim_outline,
     150, 32, 0, black, false},
    {"column", Kind::word, 2, 2, 1, paper, paper_shade, dim_outline, 0, 0, 0, 0, 24, 4, black,
     false},
    {"column-blue", Kind::word, 2, 2, 1, blue_light, blue, blue_dark, 0, 0, 0, 0, 24, 4, black,
     false},
    {"column-red", Kind::word, 2, 2, 1, red_light, red, red_dark, 0, 0, 0, 0, 24, 4, black, false},
    {"button-pair", Kind::pair, 4, 2, 2, gold, gold_deep, gold_outline, dim, dim_low, dim_outline,
     100, 44, 0, black, true},
    {"notice", Kind::word, 6, 3, 3, gold, gold_deep, night, 0, 0, 0, 0, 0, 2, transparent, false},
    {"prompt", Kind::word, 3, 2, 2, paper, paper_shade, night, 0, 0, 0, 0, 0, 2, transparent,
     false},
    {"loading", Kind::loading, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, black, false},
    {"title", Kind::title, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, black, false},
    {"name-entry", Kind::name_entry, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, black, false},
};

const Style* find_style(const std::string& name) {
    for (const Style& s : styles)
        if (name == s.name) return &s;
    return nullptr;
}

// One line of text in a box of the style's size, centred.
bool word_picture(const Font& font, const std::string& text, const Style& s, bool on, Picture& out,
                  std::string& error) {
    const Ink ink = on ? ink_of(s.on_top, s.on_bottom, s.on_outline, s.outline_px, s.drop_px)
                       : ink_of(s.off_top, s.off_bottom, s.off_outline, s.outline_px, s.drop_px);
    Mask m;
    if (!text_mask(font, text, s.scale, m, error)) return false;
    const int tw = inked_w(m, ink), th = inked_h(m, ink);
    const int w = s.box_w ? s.box_w : tw + 2 * s.pad, h = s.box_h ? s.box_h : th + 2 * s.pad;
    if (tw > w || th > h) {
        error = "\"" + text + "\" is " + std::to_string(tw) + "x" + std::to_string(th) +
                ", larger than the " + s.name + " box " + std::to_string(w) + "x" +
                std::to_string(h);
        return false;
    }
    out = Picture(w, h, s.background);
    if (s.framed) {
        const Rgb edge = on ? s.on_bottom : s.off_outline;
        fill_rect(out, 0, 0, w, 2, edge);
        fill_rect(out, 0, h - 2, w, 2, edge);
        fill_rect(out, 0, 0, 2, h, edge);
        fill_rect(out, w - 2, 0, 2, h, edge);
    }
    stamp(out, m, (w - tw) / 2, (h - th) / 2, ink);
    return true;
}

struct Output {
    std::string out_root;
    std::array<bool, pyrrhex::num_images> written{};
};

bool save(Output& o, int image, const Picture& pic, std::string& error) {
    if (o.written[image]) {
        error = "image " + std::to_string(image) + " is made twice";
        return false;
    }
    o.written[image] = true;
    if (!write_png(o.out_root + pyrrhex::image_names[image], pic)) {
        error = std::string("cannot write ") + pyrrhex::image_names[image];
        return false;
    }
    return true;
}

// The image numbers that are lettering: 0-40, the four notices, the name entry's two.
bool is_lettering(int n) {
    return (n >= 0 && n <= 40) || (n >= 92 && n <= 95) || n >= 99;
}
// Of those, the ones drawn from code rather than from words: bar, meter cells, letters.
bool is_drawn(int n) {
    return n == 1 || (n >= 29 && n <= 38) || n == 100;
}
bool is_words_image(int n) {
    return n < pyrrhex::num_images && is_lettering(n) && !is_drawn(n);
}

bool make_entry(const Font& font, const WordsEntry& e, Output& o, std::string& error) {
    const Style* s = find_style(e.style);
    if (!s) {
        error = "unknown style \"" + e.style + "\"";
        return false;
    }
    const int last = s->kind == Kind::pair ? e.image + 1 : e.image;
    if (!is_words_image(e.image) || !is_words_image(last)) {
        error = "image " + std::to_string(e.image) + " is not a words picture";
        return false;
    }
    if (s->kind != Kind::word && s->kind != Kind::pair) {
        const std::pair<Kind, int> owner[] = {
            {Kind::loading, 0}, {Kind::title, 2}, {Kind::name_entry, 99}};
        for (const auto& [kind, image] : owner)
            if (kind == s->kind && image != e.image) {
                error = "style " + e.style + " belongs to image " + std::to_string(image);
                return false;
            }
    }
    if ((s->kind == Kind::word || s->kind == Kind::pair) && e.lines.size() != 1) {
        error = "style " + e.style + " takes one line of text";
        return false;
    }
    Picture pic;
    switch (s->kind) {
    case Kind::word:
        return word_picture(font, e.lines[0], *s, true, pic, error) && save(o, e.image, pic, error);
    case Kind::pair:
        if (!word_picture(font, e.lines[0], *s, true, pic, error) || !save(o, e.image, pic, error))
            return false;
        return word_picture(font, e.lines[0], *s, false, pic, error) &&
               save(o, e.image + 1, pic, error);
    case Kind::loading:
        return draw_loading(font, e.lines, pic, error) && save(o, e.image, pic, error);
    case Kind::title:
        return draw_title(font, e.lines, pic, error) && save(o, e.image, pic, error);
    case Kind::name_entry:
        return draw_name_entry(font, e.lines, pic, error) && save(o, e.image, pic, error);
    }
    return false;
}

// The pictures drawn from code rather than words: bar, meter cells, letters strip.
bool make_drawn(const Font& font, Output& o, std::string& error) {
    if (!save(o, 1, draw_bar_piece(), error)) return false;
    for (int level = 0; level < 5; ++level)
        if (!save(o, 29 + 2 * level, draw_meter_cell(level, true), error) ||
            !save(o, 30 + 2 * level, draw_meter_cell(level, false), error))
            return false;
    Picture strip;
    return draw_letters_strip(font, strip, error) && save(o, 100, strip, error);
}

} // namespace
} // namespace lettering

bool write_lettering(const std::string& src_dir, const std::string& out_root) {
    using namespace lettering;
    const std::string font_path = src_dir + "lettering/font.txt";
    const std::string words_path = src_dir + "lettering/words.txt";
    std::string text, error;
    Font font;
    std::vector<WordsEntry> words;
    if (!read_text_file(font_path, text, error) || !parse_font(text, font_path, font, error) ||
        !read_text_file(words_path, text, error) || !parse_words(text, words_path, words, error)) {
        std::fprintf(stderr, "lettering: %s\n", error.c_str());
        return false;
    }
    Output o;
    o.out_root = out_root;
    for (const WordsEntry& e : words) {
        if (!make_entry(font, e, o, error)) {
            std::fprintf(stderr, "lettering: %s:%d: %s\n", words_path.c_str(), e.line_no,
                         error.c_str());
            return false;
        }
    }
    if (!make_drawn(font, o, error)) {
        std::fprintf(stderr, "lettering: %s\n", error.c_str());
        return false;
    }
    for (int n = 0; n < pyrrhex::num_images; ++n)
        if (is_lettering(n) && !o.written[n]) {
            std::fprintf(stderr, "lettering: %s gives no words for image %d (%s)\n",
                         words_path.c_str(), n, pyrrhex::image_names[n]);
            return false;
        }
    return true;
}

} // namespace assetgen
