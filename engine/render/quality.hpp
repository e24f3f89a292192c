#pragma once
// What the quality settings change on screen. The game picks level 1 on small
// devices and 2 for "high" (QualitySettings), so those two must look different.
#include "engine/core/services.hpp"

namespace eng {

struct QualityEffects {
    float draw_distance = 1;    // fraction of the camera's far clip that is drawn
    float prop_density = 1;     // fraction of small props (trees, rocks, bushes) kept
    int shadow_map_size = 0;    // 0: no shadow map
    bool blob_shadows = false;  // soft discs under vehicles and people instead
    int msaa_samples = 0;       // 0: off
    int swap_interval = 0;      // 0 no vertical sync, 1 every refresh, 2 every other
};

// `max_samples` is what the GPU allows for multisampling.
QualityEffects quality_effects(const DisplaySettings& settings, int max_samples);

// Whether a prop survives the thinning at `density` (stable for a given id).
bool keep_prop(std::uint64_t id, float density);

}  // namespace eng
