#pragma once
// The one-second countdown both timers are: the level timer and the offer
// countdown. Each names its red threshold; what happens at zero is theirs.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/text.hpp"

class Countdown : public eng::Component {
public:
    eng::Ref<eng::Text> TimerText;
    float TimerVal = 0;  // seconds left
    bool mm_ss = false;  // minutes and seconds, or a bare number of seconds
    bool Stop = false;   // a stopped tick neither counts nor redraws
    float minutes = 0;
    float seconds = 0;

    void start() override;
    void on_enable() override;

    // "65", "64.5": how the timers print a bare number of seconds.
    static std::string plain_seconds(float value);

protected:
    Countdown(float red_below, float start_value) : TimerVal(start_value), red_below_(red_below) {}

private:
    eng::Routine TimeCounter();
    void tick();
    const float red_below_;
};
