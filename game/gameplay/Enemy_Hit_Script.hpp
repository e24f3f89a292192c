#pragma once
// On the opponent: in the time race every ram takes health off its 3D bar, and
// an empty bar wins the level 2 s later.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

class Enemy_Hit_Script : public eng::Component {
public:
    float enemy_damageRate = 0.1f;
    eng::Ref<eng::GameObject> health;  // local z scale is the health left
    float zScele = 0;

    void on_collision_enter(const eng::Collision& collision) override;

private:
    eng::Routine DelayLevelComplete();
};
