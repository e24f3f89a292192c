#pragma once
// A fail zone: the player's vehicle entering it fails the level at once.
#include "engine/core/component.hpp"

class Game_Level_fail_Triger : public eng::Component {
public:
    void on_trigger_enter(eng::Collider& other) override;
};
