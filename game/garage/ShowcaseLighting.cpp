/*
 * Writes the sky, sun and fog colour into the shared render settings each time the component is
 * enabled.
 */
#include "game/garage/ShowcaseLighting.hpp"

#include "engine/data/registry.hpp"
#include "engine/scene/render_settings.hpp"

ENG_REGISTER(ShowcaseLighting) {
    REG_FIELD(sun);
    REG_FIELD(skybox);
    REG_FIELD(fog);
}

void ShowcaseLighting::on_enable() {
    eng::RenderSettings::set_skybox(skybox);
    eng::RenderSettings::set_sun(sun);
    eng::RenderSettings::set_fog_color(fog);
}
