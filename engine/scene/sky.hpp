#pragma once
// The three skies of the game's worlds. RenderSettings::skybox() names one:
// "Sky_Forest", "Sky_Desert" or "Sky_Snow" (any name containing "desert" or
// "snow", in any case, picks that world too). The sky also tells the scenery
// which world it stands in, for props that dress themselves.
#include <string_view>

#include "engine/core/math.hpp"

namespace eng {

enum class World { forest = 0, desert = 1, snow = 2 };

struct SkyLook {
    World world = World::forest;
    Color zenith, horizon, ground;
    Color sun_glow;
    Color cloud;
    float cloud_cover = 0.4f;  // 0 clear .. 1 overcast
    float haze = 0.3f;         // how far the fog colour climbs up the sky
    // The world's ambient light when no light brings one.
    Color ambient_sky, ambient_ground;
};

World world_of_sky(std::string_view sky_name);
const SkyLook& sky_look(World world);
// The look for a skybox name; an unknown non-empty name is logged once.
const SkyLook& sky_look(std::string_view sky_name);

}  // namespace eng
