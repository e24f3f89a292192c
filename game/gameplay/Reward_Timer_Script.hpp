#pragma once
// The offer countdown on a rewarded-continuation dialog: a few blinking seconds
// to accept the video, then the level fails.
#include "game/gameplay/Countdown.hpp"

class Reward_Timer_Script : public Countdown {
public:
    static constexpr float red_below = 6;

    // The editor's value is the length of the offer; it is not reset when shown again.
    Reward_Timer_Script() : Countdown(red_below, 5) {}
    void on_enable() override;

private:
    eng::Routine delayedLevelFail();
    eng::Routine Blink();
};
