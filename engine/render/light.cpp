/*
 * Registers Light's fields and picks the one light that acts as the sun.
 */
#include "engine/render/light.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/services.hpp"
#include "engine/data/registry.hpp"

namespace eng {

ENG_REGISTER(Light) {
    REG_FIELD(color);
    REG_FIELD(intensity);
    REG_FIELD(ambient_color);
    REG_FIELD(ambient_intensity);
    REG_FIELD(shadows);
}

// Falls back in steps: a light whose path matches, then the first whose name matches, then the
// first usable light, then null.
Light* Light::sun() {
    if (!Runtime::has_current()) return nullptr;
    const std::string& wanted = RenderSettings::sun();
    Light* first = nullptr;
    Light* by_name = nullptr;
    for (Component* c : Runtime::current().component_order()) {
        auto* l = dynamic_cast<Light*>(c);
        if (!l || !l->is_active_and_enabled() || l->destroy_marked()) continue;
        if (!first) first = l;
        if (wanted.empty()) break;
        // A path match wins at once, with or without the leading slash: "A/Sun" finds "/A/Sun". A
        // name match has to wait, since a later light may match by path.
        if (l->game_object().path() == wanted || "/" + wanted == l->game_object().path()) return l;
        if (!by_name && l->game_object().name() == wanted) by_name = l;
    }
    return by_name ? by_name : first;
}

}  // namespace eng
