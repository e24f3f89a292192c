#pragma once
// A camera-turn zone: while the player is inside, the chase camera comes in
// closer and lower; leaving puts back the usual distance and height.
#include "engine/core/component.hpp"

class Turn_Cameras_Script : public eng::Component {
public:
    static constexpr float insideDistance = 3, insideHeight = 2;
    static constexpr float outsideDistance = 3.2f, outsideHeight = 1.4f;

    void on_trigger_enter(eng::Collider& other) override;
    void on_trigger_exit(eng::Collider& other) override;

private:
    void set_camera(float distance, float height);
};
