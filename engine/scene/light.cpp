/*
 * Registers the light's fields and finds the sun.
 */
#include "engine/scene/light.hpp"

#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"
#include "engine/scene/render_settings.hpp"

namespace eng {

ENG_REGISTER(Light) {
    REG_FIELD(color);
    REG_FIELD(intensity);
    REG_FIELD(ambient_color);
    REG_FIELD(ambient_intensity);
    REG_FIELD(shadows);
}

Light* Light::sun() {
    if (!Runtime::has_current()) return nullptr;
    auto live = [](const Light* l) { return l->is_active_and_enabled() && !l->destroy_marked(); };
    // A chosen light that is inactive or marked for destruction is passed over, so the scan below
    // can still supply a sun.
    if (Light* chosen = RenderSettings::sun(); chosen && live(chosen)) return chosen;
    for (Light* l : Runtime::current().components_of<Light>())
        if (live(l)) return l;
    return nullptr;
}

}  // namespace eng
