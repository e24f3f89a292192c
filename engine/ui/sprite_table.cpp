/*
 * Keeps one map of sprite names to sizes for the whole process. size() reads the content root's
 * sprites.json only when a name is missing, so a lookup may touch the disk. JSON entries go
 * through set_size() into the same map, where a later entry replaces an earlier one of the same
 * name.
 */
#include "engine/ui/sprite_table.hpp"

#include <fstream>
#include <map>

#include "engine/core/log.hpp"
#include "engine/data/scene_file.hpp"

namespace eng {

namespace {
struct Table {
    // std::less<> lets size() search with a string_view without building a string.
    std::map<std::string, Vec2, std::less<>> sizes;
    std::filesystem::path loaded_from;  // the content root whose sprites.json was read
    bool tried = false;
};
Table& table() {
    static Table t;
    return t;
}

void load_content_table() {
    Table& t = table();
    // Without this, each lookup of an unknown name would go back to the file.
    if (t.tried && t.loaded_from == content_root()) return;
    // Set before loading, so a broken file is reported once, not at every miss.
    t.tried = true;
    t.loaded_from = content_root();
    auto file = content_root() / "sprites.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::string error;
    if (!SpriteTable::load_file(file, error)) Log::error(error);
}
}  // namespace

void SpriteTable::set_size(std::string name, Vec2 size) { table().sizes[std::move(name)] = size; }

std::optional<Vec2> SpriteTable::size(std::string_view name) {
    auto& sizes = table().sizes;
    auto it = sizes.find(name);
    if (it == sizes.end()) {
        load_content_table();
        it = sizes.find(name);
    }
    if (it == sizes.end()) return std::nullopt;
    return it->second;
}

bool SpriteTable::load_json(const Json& j, std::string& error) {
    if (!j.is_object()) return error = "a sprite table is {\"name\": [width, height], ...}", false;
    // Entries are stored as they are read: a bad one ends the load, but those before it stay.
    for (auto& [name, value] : j.items()) {
        Vec2 v;
        ReadContext ctx;
        std::string e;
        if (!Codec<Vec2>::read(value, v, ctx, e) || v.x < 0 || v.y < 0)
            return error = "sprite '" + name + "': expected [width, height] of positive numbers", false;
        set_size(name, v);
    }
    return true;
}

bool SpriteTable::load_file(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return error = "cannot open sprite table '" + file.string() + "'", false;
    // With exceptions off, a parse error comes back as a discarded value.
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded()) return error = file.string() + ": not valid JSON", false;
    if (!load_json(j, error)) return error = file.string() + ": " + error, false;
    return true;
}

void SpriteTable::clear() {
    table().sizes.clear();
    // Lets the next missing name read the file again.
    table().tried = false;
}

}  // namespace eng
