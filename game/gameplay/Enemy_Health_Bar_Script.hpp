#pragma once
// Keeps the rival's floating health bar over the rival and out of the HUD: the bar
// is drawn only once the rival is at least `nearest` metres from the camera. Close
// by (side by side at the start) the bar would sit at the screen's edge, under the
// timer; there the rival itself is in plain view. Only drawing changes: the bar's
// scale stays the rival's health.
#include "engine/core/component.hpp"

class Enemy_Health_Bar_Script : public eng::Component {
public:
    float nearest = 9;

    void late_update() override;

    static bool shown_at(float camera_distance, float nearest);
};
