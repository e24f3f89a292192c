#pragma once
// The look of the world the game picks: the skybox by name (sky.hpp), the light
// that is the sun, and the fog colour. Kept per run; the renderer reads them.
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace eng {

class Light;

class RenderSettings {
public:
    static void set_skybox(std::string name);
    static const std::string& skybox();
    // Empty: the first live light shines as the sun.
    static void set_sun(const Ref<Light>& light);
    // The light set as the sun, or nullptr (never set, or since destroyed).
    static Light* sun();
    static void set_fog_color(Color c);
    static Color fog_color();
};

}  // namespace eng
