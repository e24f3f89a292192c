#pragma once
// Turns the object about the world's vertical axis, 0.1 degree a frame: a
// windmill or a sign. The speed follows the frame rate, by design.
#include "engine/core/component.hpp"

class rotating_y_axis_Script : public eng::Component {
public:
    // The current heading in degrees; kept by the script itself.
    float x = 0;

    void update() override;
};
