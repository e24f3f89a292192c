#pragma once
// The offer countdown on a rewarded-continuation dialog: a few blinking seconds
// to accept the video, then the level fails.
#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/text.hpp"

class Reward_Timer_Script : public eng::Component {
public:
    eng::Ref<eng::Text> TimerText;
    float TimerVal = 5;  // the length of the offer; not reset when shown again
    bool mm_ss = false;
    bool Stop = false;
    float minutes = 0;
    float seconds = 0;

    static constexpr float red_below = 6;

    void start() override;
    void on_enable() override;

private:
    static eng::Routine TimeCounter(Reward_Timer_Script* self);
    static eng::Routine delayedLevelFail(Reward_Timer_Script* self);
    static eng::Routine Blink(Reward_Timer_Script* self);
};
