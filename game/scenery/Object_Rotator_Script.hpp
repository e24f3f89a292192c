#pragma once
// Turns the object about its own vertical axis under a drag: 0.2 degree per
// pixel, sideways and up-down alike. Any drag on the screen turns it, not only
// one that starts on the object. TouchDown and TouchUp are for a control laid
// over the object (bound to its pointer down and up).
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

class Object_Rotator_Script : public eng::Component {
public:
    // Kept by the script itself; public only so they can be registered for reading.
    float _sensitivity = 0.2f;    // degrees per pixel
    eng::Vec3 _mouseReference{};  // pointer at the previous frame of the drag, pixels, y up
    eng::Vec3 _mouseOffset{};
    eng::Vec3 _rotation{};  // Euler angles applied in one frame; only y is ever set
    bool _isRotating = false;

    void start() override;
    void update() override;
    void TouchDown();
    void TouchUp();
};
