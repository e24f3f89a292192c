#pragma once
// The level timer on the first child of the gameplay time bar. The gameplay
// controller writes the level's allowance into TimerVal at the start and the
// star rule reads what is left. At zero it offers the time-over continuation
// once, and fails the level the next time.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/text.hpp"

class Vexo_Time_Script : public eng::Component {
public:
    eng::Ref<eng::Text> TimerText;
    float TimerVal = 0;  // seconds left
    bool mm_ss = false;
    bool Stop = false;
    float minutes = 0;
    float seconds = 0;

    static constexpr float red_below = 20;

    void start() override;
    void on_enable() override;
    void WatchVideoActive();

private:
    static eng::Routine TimeCounter(Vexo_Time_Script* self);
    static eng::Routine delayedLevelFail(Vexo_Time_Script* self);
};
