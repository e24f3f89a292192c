#pragma once
// A distance checkpoint: when the player or the opponent passes it, their
// progress record, progress bar and marker jump to this point of the course.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/image.hpp"
#include "game/gameplay/Distance_Covered_Script.hpp"

class Distance_Calculate_Script : public eng::Component {
public:
    float percentage_complete = 0;  // 0..1 of the course
    eng::Ref<eng::GameObject> playericon;
    eng::Ref<eng::GameObject> enemyicon;

    // The markers' start on the progress strip and its length, in the markers' local units.
    static constexpr float playerStartX = -138, playerStartY = 11;
    static constexpr float enemyStartX = -138, enemyStartY = -11;
    static constexpr float stripLength = 290;

    void on_trigger_enter(eng::Collider& other) override;

private:
    void advance(eng::Collider& other, float Distance_Covered_Script::*record_field, const eng::Ref<eng::Image>& bar,
                 const eng::Ref<eng::GameObject>& icon, eng::Vec2 icon_start);
};
