#include "game/game_state/quality_choices.hpp"

#include "engine/core/services.hpp"
#include "game/game_state/stored_keys.hpp"

namespace quality_choices {

namespace {

// Low and medium share engine level 1; only their marker and stored code differ.
constexpr Choice choices[] = {
    {2, 1, 0, true, false, false},
    {3, 1, 0, false, true, false},
    {4, 2, 1, false, false, true},
};

}  // namespace

const Choice* find(int code) {
    for (const Choice& c : choices)
        if (c.code == code) return &c;
    return nullptr;
}

void apply(const Choice& c) {
    eng::QualitySettings::set_quality_level(c.engine_level, false);
    eng::QualitySettings::set_vsync_count(0);
    eng::QualitySettings::set_anti_aliasing(c.anti_aliasing);
}

void apply_stored() {
    if (const Choice* c = find(stored::quality())) apply(*c);
}

}  // namespace quality_choices
