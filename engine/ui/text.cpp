/*
 * Reads and writes text alignments by way of one table of names, and registers the text
 * component's own fields on top of those of its base.
 */
#include "engine/ui/text.hpp"

#include <array>

#include "engine/data/registry.hpp"
#include "engine/ui/named_enum.hpp"

namespace eng {

namespace {
// Same order as the enumerators of TextAlignment: middle_center has value 4 and is entry 4 here.
constexpr std::array<std::string_view, 9> alignment_names = {"upper_left",  "upper_center",  "upper_right",
                                                             "middle_left", "middle_center", "middle_right",
                                                             "lower_left",  "lower_center",  "lower_right"};
}

bool Codec<TextAlignment>::read(const Json& j, TextAlignment& v, ReadContext&, std::string& e) {
    return detail::read_named_enum(j, v, alignment_names, e);
}
Json Codec<TextAlignment>::write(const TextAlignment& v) { return detail::write_named_enum(v, alignment_names); }

ENG_REGISTER(Text) {
    REG_BASE(Graphic);
    REG_FIELD(text);
    REG_FIELD(font);
    REG_FIELD(font_size);
    REG_FIELD(alignment);
}

}  // namespace eng
