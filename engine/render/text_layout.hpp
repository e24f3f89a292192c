#pragma once
// Laying text out in a UI rectangle: hard breaks at '\n', words wrapped at the
// rectangle's width, lines aligned as the Text asks.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/text.hpp"

namespace eng {

class Batch2D;
class Font;
class FontLibrary;

struct TextLine {
    std::u32string text;
    float width = 0;
};

std::vector<TextLine> layout_lines(const Font& font, std::u32string_view text, int px, float max_width);

// A text laid out for one font, size and width, with what kerning adds after
// each glyph of each line.
struct LaidOutText {
    std::vector<TextLine> lines;
    std::vector<std::vector<float>> kerning;
};

// Laid-out texts kept from frame to frame: most of the UI's texts stay the
// same, and wrapping and kerning one costs far more than finding it.
class TextLayouts {
public:
    // Good until the next get.
    const LaidOutText& get(const Font& font, std::string_view text, int px, float max_width);
    std::size_t size() const { return laid_.size(); }
    // Beyond this many, the ones not asked for lately are let go.
    static constexpr std::size_t most = 512;

private:
    struct Key {
        const Font* font;
        int px;
        std::uint32_t width;  // the float's bits
        std::string_view text;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        std::string text;  // what the key's text views
        LaidOutText laid;
        std::uint64_t used = 0;
    };
    std::unordered_map<Key, std::unique_ptr<Entry>, Hash> laid_;
    std::uint64_t uses_ = 0;
};

// Draws `text` in `rect` (screen pixels); false when no font could be had.
bool draw_text(Batch2D& batch, FontLibrary& fonts, TextLayouts& layouts, std::string_view font_name,
               std::string_view text, const Rect& rect, int px, Color color, TextAlignment alignment);

}  // namespace eng
