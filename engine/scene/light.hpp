#pragma once
// A directional light: it shines along its object's forward axis. The sun of the
// frame is the light set with RenderSettings::set_sun while it is live, or else
// the first live light. It also brings the ambient light of its world.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace eng {

class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1.0f;
    Color ambient_color{0.55f, 0.62f, 0.72f, 1};
    float ambient_intensity = 0.55f;
    bool shadows = true;

    // The light that is the sun this frame, or nullptr.
    static Light* sun();
};

}  // namespace eng
