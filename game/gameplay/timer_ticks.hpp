#pragma once
// The one-second tick both countdowns share: the level timer and the offer countdown.
#include <string>

#include "engine/core/object.hpp"
#include "engine/ui/text.hpp"

namespace gameplay {

struct TimerState {
    eng::Ref<eng::Text>& text;
    float& value;
    bool mm_ss;
    bool stop;
    float& minutes;
    float& seconds;
};

// "65", "64.5": how the timers print a bare number of seconds.
std::string plain_seconds(float value);
// One tick: count down unless stopped, redraw, and turn the text red below `red_below`.
void tick(TimerState s, float red_below, const char* owner);

}  // namespace gameplay
