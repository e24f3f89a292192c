#pragma once
// A line or block of text.
#include <string>

#include "engine/data/codec.hpp"
#include "engine/ui/graphic.hpp"

namespace eng {

enum class TextAlignment {
    upper_left,
    upper_center,
    upper_right,
    middle_left,
    middle_center,
    middle_right,
    lower_left,
    lower_center,
    lower_right,
};

class Text : public Graphic {
public:
    // Labels sit on buttons and over the HUD; they should not swallow presses.
    Text() { raycast_target = false; }

    std::string text;
    std::string font = "DejaVuSans";
    int font_size = 14;
    TextAlignment alignment = TextAlignment::upper_left;

    void set_text(std::string t) { text = std::move(t); }
};

// Scenes write alignments by name ("middle_center"); a number is accepted too.
template <>
struct Codec<TextAlignment> {
    static std::string type_name() { return "alignment"; }
    static bool read(const Json& j, TextAlignment& v, ReadContext&, std::string& e);
    static Json write(const TextAlignment& v);
};

}  // namespace eng
