/*
 * Registers an image's scene fields, converts its fill method to and from JSON by name, and keeps
 * the fill amount in range. Scene data can put any number in the field, so awake() repairs a bad
 * one through set_fill_amount(). set_native_size() copies the sprite's size from SpriteTable into
 * the RectTransform on the same object.
 */
#include "engine/ui/image.hpp"

#include <array>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"
#include "engine/ui/named_enum.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/sprite_table.hpp"

namespace eng {

namespace {
// The order must match FillMethod's enumerators, because the index is the value: "vertical" at
// index 2 is FillMethod::vertical.
constexpr std::array<std::string_view, 4> fill_names = {"none", "horizontal", "vertical", "radial360"};
}

bool Codec<FillMethod>::read(const Json& j, FillMethod& v, ReadContext&, std::string& e) {
    return detail::read_named_enum(j, v, fill_names, e);
}
Json Codec<FillMethod>::write(const FillMethod& v) { return detail::write_named_enum(v, fill_names); }

ENG_REGISTER(Image) {
    REG_BASE(Graphic);
    REG_FIELD(sprite);
    REG_FIELD(fill_method);
    REG_FIELD(fill_amount);
    REG_FIELD(fill_origin);
    REG_FIELD(fill_clockwise);
    REG_FIELD(preserve_aspect);
}

// Non-finite input gives 0, even positive infinity, which does not count as full; 1.5 gives 1.
void Image::set_fill_amount(float amount) { fill_amount = std::isfinite(amount) ? clamp01(amount) : 0.0f; }

void Image::awake() {
    // NaN fails both range comparisons, so isfinite is needed to catch it.
    if (!std::isfinite(fill_amount) || fill_amount < 0 || fill_amount > 1) {
        Log::warning("Image '" + game_object().path() + "': fill_amount " + std::to_string(fill_amount) +
                     " clamped to 0..1");
        set_fill_amount(fill_amount);
    }
}

void Image::set_native_size() {
    auto size = SpriteTable::size(sprite);
    if (!size) {
        Log::warning("Image '" + game_object().path() + "': no size known for sprite '" + sprite + "'");
        return;
    }
    RectTransform* rt = get_component<RectTransform>();
    if (!rt) {
        Log::warning("Image '" + game_object().path() + "': set_native_size needs a RectTransform");
        return;
    }
    // With anchors apart the parent also stretches the element; the native size
    // is meant for anchored (not stretched) elements, as sprites are placed.
    rt->size_delta = *size;
}

}  // namespace eng
