#pragma once
// What a surface looks like: a colour, an optional procedural texture with its
// tiling and offset (waterfalls scroll the offset), and whether light reaches
// it. A scene writes a material as a library name ("Rock_Desert"), a colour
// ("#c83232") or an object:
//   {"name": "Water", "color": "#ffffff", "texture": "water", "offset": [0, 0],
//    "tiling": [1, 4], "unlit": false}
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/data/codec.hpp"

namespace eng {

struct Material {
    std::string name;
    Color color{1, 1, 1, 1};
    std::string texture;  // a procedural texture (engine/render/textures.hpp); empty: none
    Vec2 texture_offset{0, 0};
    Vec2 texture_scale{1, 1};
    bool unlit = false;

    // The main texture's offset, as scenery scripts read and write it.
    Vec2 main_texture_offset() const { return texture_offset; }
    void set_main_texture_offset(Vec2 o) { texture_offset = o; }
    bool transparent() const { return color.a < 0.999f; }
    bool operator==(const Material&) const = default;
};

// The named materials scenes may use; nullptr when the name is unknown.
const Material* find_material(std::string_view name);
std::vector<std::string> material_names();

// "#rrggbb" or "#rrggbbaa"; false when the text is not one.
bool parse_hex_color(std::string_view text, Color& out);

template <>
struct Codec<Material> {
    static std::string type_name() { return "material"; }
    static bool read(const Json& j, Material& v, ReadContext& ctx, std::string& e);
    static Json write(const Material& v);
};

}  // namespace eng
