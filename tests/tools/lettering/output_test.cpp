// SPDX-License-Identifier: MIT
// write_lettering as a whole: the same bytes on every run, and a words file that would
// leave a picture out or break a layout rule stops the generator with a message.
#include "assetgen.h"
#include "font.h"
#include "media/asset_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// mkdtemp writes the final name into its argument, hence a local array and not a pointer to a
// literal. If no directory can be made, the result is empty.
std::string fresh_dir() {
    char name[] = "/tmp/lettering-test-XXXXXX";
    const char* made = mkdtemp(name);
    return made ? std::string(made) + "/" : std::string();
}

// A file that cannot be opened gives an empty string, which TwoRunsWriteIdenticalBytes relies on
// to notice a picture that was not written.
std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string project_file(const char* name) {
    return bytes_of(std::string(PYRRHEX_SOURCE_DATA) + "lettering/" + name);
}

// A source tree holding the project's font and the given words file.
std::string source_with_words(const std::string& words) {
    const std::string dir = fresh_dir();
    // The generator looks for both files in a lettering directory below the root it is given. Each
    // stream is a temporary that closes at the end of its statement, so the files are complete on
    // return. The caller removes the tree.
    std::filesystem::create_directories(dir + "lettering");
    std::ofstream(dir + "lettering/font.txt", std::ios::binary) << project_file("font.txt");
    std::ofstream(dir + "lettering/words.txt", std::ios::binary) << words;
    return dir;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // If the words file no longer contains `from`, the text would go back unchanged and the case
    // would test nothing, so this reports it by name. Just the first match is replaced.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

bool is_lettering(int n) {
    return n <= 40 || (n >= 92 && n <= 95) || n >= 99;
}

} // namespace

TEST(LetteringOutput, TwoRunsWriteIdenticalBytes) {
    const std::string a = fresh_dir(), b = fresh_dir();
    ASSERT_TRUE(assetgen::write_lettering(PYRRHEX_SOURCE_DATA, a));
    ASSERT_TRUE(assetgen::write_lettering(PYRRHEX_SOURCE_DATA, b));
    for (int n = 0; n < pyrrhex::num_images; ++n) {
        if (!is_lettering(n)) continue;
        const std::string first = bytes_of(a + pyrrhex::image_names[n]);
        // Without this, two files that are both missing would compare as equal.
        ASSERT_FALSE(first.empty()) << pyrrhex::image_names[n];
        EXPECT_EQ(first, bytes_of(b + pyrrhex::image_names[n])) << pyrrhex::image_names[n];
    }
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

TEST(LetteringOutput, BadWordsStopTheGeneratorWithAMessage) {
    // Each case below spoils a copy of the project's own words, so a refusal comes from that one
    // change.
    const std::string words = project_file("words.txt");
    struct Case {
        const char* what;
        std::string words;
        const char* message;
    };
    // The patterns depend on the exact spacing in words.txt, such as the two blanks in "16
    // label", and the appended entries need that file to end in a newline. The newline in "\n28 "
    // ties the match to the start of a line, which then becomes a comment.
    const Case cases[] = {
        {"unknown style", replaced(words, "16  label", "16  lable"), "unknown style \"lable\""},
        {"picture left out", replaced(words, "\n28 ", "\n# 28 "), "gives no words for image 28"},
        {"made twice", words + "92 notice AGAIN\n", "image 92 is made twice"},
        {"not lettering", words + "41 notice LAWN\n", "image 41 is not a words picture"},
        {"pair over a drawn picture", words + "37 button-pair X\n", "image 37 is not a words"},
        {"choice too wide", replaced(words, "ZEN", "ZEN MASTERS"),
         "larger than the choice-pair box"},
        {"letter not in font", replaced(words, "EXIT", "EX#IT"), "no glyph for '#'"},
        {"two lines in a word", replaced(words, "DETAIL", "DE/TAIL"), "takes one line"},
        {"scene style elsewhere", words + "16 title A/B\n", "belongs to image 2"},
    };
    for (const Case& c : cases) {
        const std::string src = source_with_words(c.words), out = fresh_dir();
        // Capturing must be ended before the next case starts it again. The check in between is
        // therefore EXPECT, which does not leave the loop when it fails.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(assetgen::write_lettering(src, out)) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        // The captured text may hold more than the expected message, so a part of it is enough.
        EXPECT_NE(said.find(c.message), std::string::npos) << c.what << ": " << said;
        std::filesystem::remove_all(src);
        std::filesystem::remove_all(out);
    }
}
