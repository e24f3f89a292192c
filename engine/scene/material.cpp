/*
 * Holds a fixed library of named materials and converts materials to and from JSON. Reading takes
 * a string, tried first as a hex colour and then as a library name, or an object whose keys
 * override a library entry or the plain defaults. A failed read returns false with the reason in e
 * and leaves v as it was. Writing produces the object form, with the same keys that reading
 * accepts.
 */
#include "engine/scene/material.hpp"

#include <cstdlib>

#include "engine/core/log.hpp"

namespace eng {

namespace {

// The defaults describe a lit, untextured material; the texture offset keeps the value Material
// gives it.
Material make(const char* name, Color c, const char* texture = "", Vec2 tiling = {1, 1}, bool unlit = false) {
    Material m;
    m.name = name;
    m.color = c;
    m.texture = texture;
    m.texture_scale = tiling;
    m.unlit = unlit;
    return m;
}

const std::vector<Material>& library() {
    // Built once and not changed, so pointers from find_material stay valid. The "Default" entry
    // has to remain, because Codec<Material>::read dereferences its lookup without a check.
    static const std::vector<Material> materials = {
        make("Default", {0.8f, 0.8f, 0.8f, 1}),
        make("Grass", {0.42f, 0.68f, 0.28f, 1}, "grass", {8, 8}),
        make("Sand", {0.93f, 0.78f, 0.5f, 1}, "sand", {8, 8}),
        make("Snow", {0.94f, 0.96f, 1.0f, 1}, "snow", {8, 8}),
        make("Asphalt", {0.33f, 0.34f, 0.37f, 1}, "asphalt", {1, 4}),
        make("Concrete", {0.72f, 0.71f, 0.68f, 1}),
        make("Wood", {0.55f, 0.36f, 0.2f, 1}, "wood"),
        make("Leaves", {0.25f, 0.6f, 0.22f, 1}),
        make("Metal", {0.7f, 0.72f, 0.75f, 1}),
        make("Glass", {0.55f, 0.75f, 0.9f, 0.55f}),
        make("Water", {0.35f, 0.65f, 0.9f, 0.85f}, "water", {2, 2}),
        make("Waterfall", {0.8f, 0.92f, 1.0f, 0.92f}, "waterfall", {1, 2}),
        make("Finish", {1, 1, 1, 1}, "finish", {1, 1}),
        make("Rock_Forest", {0.55f, 0.56f, 0.52f, 1}),
        make("Rock_Desert", {0.8f, 0.52f, 0.32f, 1}),
        make("Rock_Snow", {0.78f, 0.82f, 0.88f, 1}),
        make("Stone_Forest", {0.47f, 0.55f, 0.4f, 1}, "noise"),
        make("Stone_Desert", {0.86f, 0.64f, 0.4f, 1}, "noise"),
        make("Stone_Snow", {0.86f, 0.9f, 0.95f, 1}, "noise"),
        make("Sky_Forest", {0.45f, 0.68f, 0.95f, 1}, "", {1, 1}, true),
        make("Sky_Desert", {0.95f, 0.75f, 0.5f, 1}, "", {1, 1}, true),
        make("Sky_Snow", {0.78f, 0.84f, 0.92f, 1}, "", {1, 1}, true),
        make("Glow_Red", {1.0f, 0.2f, 0.15f, 1}, "", {1, 1}, true),
        make("Glow_Green", {0.2f, 0.95f, 0.3f, 1}, "", {1, 1}, true),
    };
    return materials;
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool read_vec2(const Json& j, Vec2& v, std::string& e) {
    // The comma operator stores the message and then yields false; the reads below use the same
    // form. v is written after both numbers have been checked.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return e = "expected [x, y]", false;
    v = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

}  // namespace

// The match is exact, capitals included, and an unknown name gives null.
const Material* find_material(std::string_view name) {
    for (const Material& m : library())
        if (m.name == name) return &m;
    return nullptr;
}

std::vector<std::string> material_names() {
    std::vector<std::string> out;
    for (const Material& m : library()) out.push_back(m.name);
    return out;
}

bool parse_hex_color(std::string_view t, Color& out) {
    if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 9)) return false;
    // Alpha starts at 1, so the six-digit form is opaque.
    float ch[4] = {1, 1, 1, 1};
    // Steps over digit pairs: in "#ff8000", i = 2 reads "80", which is 128 and gives 0.502 in
    // ch[1]. The allowed lengths are odd, so i + 2 stays inside the text.
    for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
        int hi = hex(t[i + 1]), lo = hex(t[i + 2]);
        if (hi < 0 || lo < 0) return false;
        ch[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    // out is touched only once all the digits have proved valid.
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

bool Codec<Material>::read(const Json& j, Material& v, ReadContext& ctx, std::string& e) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        Color c;
        if (parse_hex_color(s, c)) {
            v = Material{};
            v.color = c;
            return true;
        }
        if (const Material* m = find_material(s)) {
            // A copy, so later edits to this material do not reach the library.
            v = *m;
            return true;
        }
        // A typo should not cost the whole scene: say so and show plain grey.
        Log::warning("unknown material '" + s + "'" + (ctx.where.empty() ? "" : " at " + ctx.where) +
                     "; using Default");
        v = *find_material("Default");
        // Keeping the unknown name means write puts it back out instead of replacing it with
        // Default.
        v.name = s;
        return true;
    }
    if (!j.is_object()) return e = "expected a material name, a colour or an object", false;
    Material m;
    // The name is handled ahead of the loop because copying the base would wipe out keys already
    // read. This way the order of keys in the JSON does not matter.
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) return e = "material name: expected a string", false;
        // An unknown name is no error here: it labels a material that starts from the plain
        // defaults.
        if (const Material* base = find_material(it->get<std::string>())) m = *base;
        m.name = it->get<std::string>();
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& val = it.value();
        if (key == "name") continue;
        if (key == "color") {
            if (!Codec<Color>::read(val, m.color, ctx, e)) return e = "material color: " + e, false;
        } else if (key == "texture") {
            if (!val.is_string()) return e = "material texture: expected a string", false;
            m.texture = val.get<std::string>();
        } else if (key == "offset") {
            if (!read_vec2(val, m.texture_offset, e)) return e = "material offset: " + e, false;
        } else if (key == "tiling") {
            if (!read_vec2(val, m.texture_scale, e)) return e = "material tiling: " + e, false;
        } else if (key == "unlit") {
            if (!val.is_boolean()) return e = "material unlit: expected true or false", false;
            m.unlit = val.get<bool>();
        } else {
            // A misspelt key fails the read, unlike an unknown material name in string form, which
            // just logs a warning.
            return e = "material: unknown key '" + key + "'", false;
        }
    }
    // The result is built in m and handed over here, so an error halfway leaves no half-read
    // material in v.
    v = std::move(m);
    return true;
}

// These keys are written even where they equal the library's values, so on reading they override
// the base entry, and later changes to the library do not alter them.
Json Codec<Material>::write(const Material& v) {
    return Json{{"name", v.name},
                {"color", Codec<Color>::write(v.color)},
                {"texture", v.texture},
                {"offset", Json::array({v.texture_offset.x, v.texture_offset.y})},
                {"tiling", Json::array({v.texture_scale.x, v.texture_scale.y})},
                {"unlit", v.unlit}};
}

}  // namespace eng
