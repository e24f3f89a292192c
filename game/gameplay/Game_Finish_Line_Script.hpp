#pragma once
// The finish line: a trigger across the road that decides the placing and runs
// the slow-motion completion sequence.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "game/gameplay/Finish_Banner_Script.hpp"

class Game_Finish_Line_Script : public eng::Component {
public:
    eng::Ref<eng::GameObject> rcccamera;
    bool once = false;
    eng::Ref<Finish_Banner_Script> banner;  // optional: shown as a completion sequence starts

    void on_trigger_enter(eng::Collider& other) override;

private:
    eng::Routine LevelCompleteDelay();
    eng::Routine LevelFailDelay();
};
