/*
 * Passes each setting straight to the current run's display settings; nothing is stored here, so a
 * run has to be current before any call.
 */
#include "engine/scene/render_settings.hpp"

#include "engine/core/runtime.hpp"
#include "engine/scene/light.hpp"

namespace eng {

static DisplaySettings& display() { return Runtime::current().display(); }

void RenderSettings::set_skybox(std::string name) { display().skybox = std::move(name); }
const std::string& RenderSettings::skybox() { return display().skybox; }
void RenderSettings::set_sun(const Ref<Light>& light) { display().sun = light; }
// The cast gives nullptr for a null pointer and for an object that is not a Light.
Light* RenderSettings::sun() { return dynamic_cast<Light*>(display().sun.get()); }
void RenderSettings::set_fog_color(Color c) { display().fog_color = c; }
Color RenderSettings::fog_color() { return display().fog_color; }

}  // namespace eng
