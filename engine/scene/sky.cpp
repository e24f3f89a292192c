/*
 * Picks a world from a skybox name and hands out that world's fixed colours and cloud settings. A
 * name is resolved to a world first, then to a reference into one static table, so callers share
 * the entry and do not own it.
 */
#include "engine/scene/sky.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/mesh.hpp"

namespace eng {

namespace {

bool contains_nocase(std::string_view text, std::string_view word) {
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                          [](char a, char b) { return std::tolower(unsigned(a)) == std::tolower(unsigned(b)); });
    return it != text.end();
}

}  // namespace

World world_of_sky(std::string_view name) {
    // Desert is tested first, so a name holding both words gives desert.
    if (contains_nocase(name, "desert")) return World::desert;
    if (contains_nocase(name, "snow")) return World::snow;
    return World::forest;
}

const SkyLook& sky_look(World world) {
    // Rows must stay in the order of the World values, since the value is the index.
    static const SkyLook looks[3] = {
        {World::forest, rgb(58, 128, 214), rgb(178, 214, 240), rgb(96, 116, 84), rgb(255, 240, 200), rgb(255, 255, 255),
         0.58f, 0.25f, rgb(150, 180, 215), rgb(90, 100, 70)},
        {World::desert, rgb(80, 150, 220), rgb(255, 205, 140), rgb(200, 160, 110), rgb(255, 214, 150),
         rgb(255, 246, 232), 0.2f, 0.4f, rgb(200, 180, 160), rgb(160, 120, 80)},
        {World::snow, rgb(120, 150, 190), rgb(214, 224, 236), rgb(220, 226, 235), rgb(255, 250, 240),
         rgb(236, 240, 246), 0.7f, 0.45f, rgb(190, 200, 220), rgb(170, 175, 185)},
    };
    return looks[std::clamp(int(world), 0, 2)];
}

const SkyLook& sky_look(std::string_view name) {
    World w = world_of_sky(name);
    // Only a forest reached by default is reported; an empty name falls back silently.
    if (!name.empty() && w == World::forest && !contains_nocase(name, "forest")) {
        static std::mutex m;
        static std::set<std::string, std::less<>> told;
        // The set is shared by all callers, so the lock covers both the check and the insertion.
        std::lock_guard lock(m);
        if (told.insert(std::string(name)).second)
            Log::warning("unknown skybox '" + std::string(name) + "'; showing the forest sky");
    }
    return sky_look(w);
}

}  // namespace eng
