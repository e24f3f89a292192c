#pragma once
// Laying text out in a UI rectangle: hard breaks at '\n', words wrapped at the
// rectangle's width, lines aligned as the Text asks.
#include <string>
#include <string_view>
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

// Draws `text` in `rect` (screen pixels); false when no font could be had.
bool draw_text(Batch2D& batch, FontLibrary& fonts, std::string_view font_name, std::string_view text, const Rect& rect,
               int px, Color color, TextAlignment alignment);

}  // namespace eng
