#pragma once
// The level timer on the first child of the gameplay time bar. The gameplay
// controller writes the level's allowance into TimerVal at the start and the
// star rule reads what is left. At zero it offers the time-over continuation
// once, and fails the level the next time.
#include "game/gameplay/Countdown.hpp"

class Vexo_Time_Script : public Countdown {
public:
    static constexpr float red_below = 20;

    Vexo_Time_Script() : Countdown(red_below, 0) {}
    void on_enable() override;
    void WatchVideoActive();

private:
    eng::Routine delayedLevelFail();
};
