#pragma once
// On each player vehicle: contacts with traffic and obstacles drain the health
// bar; an empty bar wrecks the vehicle (hit offer in the time race, failure in
// the opponent race). A fast contact also starts the controller's speed crash.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

class Vexo_Player_Hit_Script : public eng::Component {
public:
    float damageRate = 0.1f;  // fraction of the health bar one qualifying contact takes

    static constexpr float crash_speed = 40;  // km/h; strictly above this crashes
    static constexpr float red_at = 0.3f;
    static constexpr int wreck_effect_child = 4;
    static constexpr float empty_below = 1e-4f;  // far below a pixel of the bar

    // The health bar's fill after one contact of `rate`, within 0 and 1.
    static float health_after(float fill, float rate);

    void on_collision_enter(const eng::Collision& collision) override;

private:
    eng::Routine VehicleDestroyedEffect();
    eng::Routine WatchVideoActive();
};
