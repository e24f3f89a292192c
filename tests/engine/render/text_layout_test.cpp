// Laying text out with DejaVu Sans (no GL needed: glyph sizes come from the font).
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/font.hpp"
#include "engine/render/text_layout.hpp"

namespace {

// Cuts each code point down to a char, which is right only for ASCII text such as the lines
// compared here.
std::string narrow(const std::u32string& s) { return std::string(s.begin(), s.end()); }

}  // namespace

TEST(TextLayout, WrapsWordsAtTheWidthAndBreaksAtNewlines) {
    eng::Runtime rt;
    eng::FontLibrary fonts;
    eng::Font* font = fonts.get("DejaVuSans");
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    const int px = 20;
    // One pixel more than the three words need, so rounding cannot push "three" to the next line,
    // while "four" still does not fit.
    float width = font->measure(U"one two three", px) + 1;
    auto lines = eng::layout_lines(*font, U"one two three four", px, width);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(narrow(lines[0].text), "one two three");
    EXPECT_EQ(narrow(lines[1].text), "four");
    for (auto& l : lines) EXPECT_LE(l.width, width);
    // Now one pixel less than the three words need, so "three" has to move down.
    EXPECT_EQ(narrow(eng::layout_lines(*font, U"one two three four", px, width - 2)[0].text), "one two");

    auto broken = eng::layout_lines(*font, U"LEVEL\nCOMPLETE", px, 0);
    ASSERT_EQ(broken.size(), 2u);
    EXPECT_EQ(narrow(broken[1].text), "COMPLETE");
    auto long_word = eng::layout_lines(*font, U"Supercalifragilistic", px, 10);
    ASSERT_EQ(long_word.size(), 1u) << "a word wider than the line stays whole";
    // Empty text still gives one line, not none.
    EXPECT_EQ(eng::layout_lines(*font, U"", px, 100).size(), 1u);
    // Slightly under double, since glyph sizes may be rounded at each pixel size.
    EXPECT_GT(font->measure(U"WW", 40), 1.9f * font->measure(U"WW", 20)) << "sizes scale";
}

TEST(TextLayout, UnknownFontsFallBackAndBadUtf8IsReplaced) {
    eng::Runtime rt;
    eng::FontLibrary fonts;
    eng::Font* regular = fonts.get("DejaVuSans");
    if (!regular) GTEST_SKIP() << "DejaVu Sans is not installed";
    // Compares pointers: the fallback is the very same font object, not a second copy of it.
    EXPECT_EQ(fonts.get("Comic Something"), regular);
    EXPECT_TRUE(eng::Log::contains("font 'Comic Something' not found"));
    EXPECT_EQ(fonts.get("Comic Something"), regular) << "asked again: same answer, no new search";
    EXPECT_NE(fonts.get("DejaVuSans-Bold"), regular);
    // C3 A9 is the two-byte form of U+00E9, so two bytes become one character.
    EXPECT_EQ(eng::utf8_to_utf32("a\xC3\xA9z"), U"a\u00e9z");
    // C3 announces a second byte, but the text ends there; the cut-off sequence becomes one
    // replacement character.
    EXPECT_EQ(eng::utf8_to_utf32("x\xC3"), U"x\uFFFD");
    // FF cannot occur in UTF-8. It is replaced alone and decoding resumes at the next byte, so
    // "ok" survives.
    EXPECT_EQ(eng::utf8_to_utf32("\xFFok"), U"\uFFFDok");
}

TEST(TextLayout, KeptLayoutsFollowTheTextItsWidthAndItsSize) {
    eng::Runtime rt;
    eng::FontLibrary fonts;
    eng::Font* font = fonts.get("DejaVuSans");
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    eng::TextLayouts kept;
    const float width = font->measure(U"one two three", 20) + 1;
    // Checks a kept layout against one worked out from scratch with the same arguments, line by
    // line.
    auto same_as_fresh = [&](const char* text, int px, float w) {
        SCOPED_TRACE(text);
        const eng::LaidOutText& laid = kept.get(*font, text, px, w);
        auto fresh = eng::layout_lines(*font, eng::utf8_to_utf32(text), px, w);
        ASSERT_EQ(laid.lines.size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(laid.lines[i].text, fresh[i].text);
            EXPECT_FLOAT_EQ(laid.lines[i].width, fresh[i].width);
            // One kerning entry per character, so both can be walked with the same index.
            ASSERT_EQ(laid.kerning[i].size(), fresh[i].text.size());
        }
    };
    // Each of these four calls changes the width, the size or the text while earlier layouts are
    // still kept. A lookup that ignored one of them could hand back a layout made for another
    // call.
    same_as_fresh("one two three four", 20, width);
    same_as_fresh("one two three four", 20, width - 2);
    same_as_fresh("one two three four", 28, width);
    same_as_fresh("one two three", 20, width);
    EXPECT_EQ(narrow(kept.get(*font, "AV", 40, 0).lines[0].text), "AV");
    // Entry 0 is the adjustment between the first character and the one after it; negative draws
    // them closer.
    EXPECT_LT(kept.get(*font, "AV", 40, 0).kerning[0][0], 0) << "A and V tuck together";
    // Far more texts than are kept: the old ones go, and come back right.
    for (int i = 0; i < int(eng::TextLayouts::most) * 2; ++i) kept.get(*font, std::to_string(i), 20, 0);
    EXPECT_LE(kept.size(), eng::TextLayouts::most);
    // After twice as many texts as are kept, this one may have to be laid out again, and must
    // match as before.
    same_as_fresh("one two three four", 20, width);
}
