#pragma once
// A picture (or a plain coloured rectangle when it has no sprite), optionally
// drawn only in part: a fill along x or y, or a sweep around the centre.
#include <string>

#include "engine/data/codec.hpp"
#include "engine/ui/graphic.hpp"

namespace eng {

enum class FillMethod { none, horizontal, vertical, radial360 };

class Image : public Graphic {
public:
    std::string sprite;  // empty: a plain rectangle in `color`
    FillMethod fill_method = FillMethod::none;
    float fill_amount = 1.0f;  // 0..1; use set_fill_amount to keep it in range
    // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top;
    // radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fill_origin = 0;
    bool fill_clockwise = true;
    bool preserve_aspect = false;

    void set_fill_amount(float amount);
    // The fill as drawn: always within 0..1, whatever was written to the field.
    float fill() const { return clamp01(fill_amount); }
    void set_sprite(std::string name) { sprite = std::move(name); }
    // Sizes the element to its sprite's pixel size (SpriteTable); an unknown sprite
    // is logged and the size kept.
    void set_native_size();

    void awake() override;
};

// "none", "horizontal", "vertical", "radial360" (or 0..3).
template <>
struct Codec<FillMethod> {
    static std::string type_name() { return "fill_method"; }
    static bool read(const Json& j, FillMethod& v, ReadContext&, std::string& e);
    static Json write(const FillMethod& v);
};

}  // namespace eng
