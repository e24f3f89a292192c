#pragma once
// A HUD piece that arrives with a punch: each time its object is shown it starts
// at `from_scale` and settles to its placed scale over `seconds` of real time, so
// it plays the same in slow motion and under the near-frozen result time scale.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

class Pop_In_Script : public eng::Component {
public:
    float from_scale = 1.6f;
    float seconds = 0.25f;

    void awake() override;
    void on_enable() override;
    void update() override;

private:
    eng::Vec3 placed_{1, 1, 1};
    float age_ = 0;
};
