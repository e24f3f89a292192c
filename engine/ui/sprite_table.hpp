#pragma once
// The pixel size of every sprite by name, for Image::set_native_size and the
// renderer. Filled by code, or read from "sprites.json" under the content root
// ({"name": [width, height], ...}) the first time a name is missing.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/data/codec.hpp"

namespace eng {

class SpriteTable {
public:
    static void set_size(std::string name, Vec2 size);
    static std::optional<Vec2> size(std::string_view name);
    // Adds every entry of {"name": [w, h]}; false with a message on a bad entry
    // (the good ones before it are kept).
    static bool load_json(const Json& table, std::string& error);
    static bool load_file(const std::filesystem::path& file, std::string& error);
    static void clear();
};

}  // namespace eng
