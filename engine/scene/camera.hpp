#pragma once
// The eye of the scene. The live camera with the highest depth draws the frame
// (ties: the first in scene order). Nothing beyond far_clip is drawn, and the fog
// thickens towards it so the world fades out instead of being cut off.
#include "engine/core/component.hpp"

namespace eng {

class Camera : public Component {
public:
    float fov = 60;  // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000;
    int depth = 0;

    // The camera that draws this frame, or nullptr.
    static Camera* main();
};

}  // namespace eng
