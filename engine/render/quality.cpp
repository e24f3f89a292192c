/*
 * Turns the display settings into concrete rendering limits, and thins out small props by a
 * repeatable hash of their id.
 */
#include "engine/render/quality.hpp"

#include <algorithm>

namespace eng {

QualityEffects quality_effects(const DisplaySettings& s, int max_samples) {
    QualityEffects q;
    int level = std::max(s.quality_level, 0);
    switch (std::min(level, 3)) {
        case 0: q = {0.6f, 0.4f, 0, false}; break;
        case 1: q = {0.8f, 0.7f, 0, true}; break;
        case 2: q = {1.0f, 1.0f, 1024, false}; break;
        default: q = {1.0f, 1.0f, 2048, false}; break;
    }
    // The setting counts samples (2, 4, 8); a 1 means "on", the smallest step.
    if (s.anti_aliasing > 0) {
        int want = s.anti_aliasing == 1 ? 2 : s.anti_aliasing;
        // Asking for 8 where the GPU allows 4 gives 4; a limit of 1 gives 1, which the next line
        // turns into off.
        q.msaa_samples = std::clamp(want, 0, std::max(max_samples, 0));
        if (q.msaa_samples < 2) q.msaa_samples = 0;
    }
    q.swap_interval = std::clamp(s.vsync_count, 0, 2);
    return q;
}

bool keep_prop(std::uint64_t id, float density) {
    if (density >= 1) return true;
    if (density <= 0) return false;
    // Density plays no part in the hash, so a prop kept at 0.4 is also kept at 0.7.
    std::uint64_t h = id * 0x9E3779B97F4A7C15ULL;
    h ^= h >> 31;
    return double(h % 10000) / 10000.0 < double(density);
}

}  // namespace eng
