/*
 * Advances a countdown through references into its owner, so the new value, minutes and seconds
 * land in the owner's own fields.
 */
#include "game/gameplay/timer_ticks.hpp"

#include <cmath>
#include <sstream>

#include "engine/core/format.hpp"
#include "game/gameplay/wiring.hpp"

namespace gameplay {

std::string plain_seconds(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

void tick(TimerState s, float red_below, const char* owner) {
    if (!s.stop) s.value -= 1;
    if (s.mm_ss) {
        // A value of 65 splits into 1 and 5 and shows as 01:05.
        s.minutes = std::floor(s.value / 60);
        s.seconds = std::fmod(s.value, 60.0f);  // keeps the sign: -1 s reads "-01:-01"
        if (!s.stop && s.text) s.text->set_text(eng::format("{0:00}:{1:00}", {double(s.minutes), double(s.seconds)}));
    } else if (!s.stop && s.text) {
        s.text->set_text(plain_seconds(s.value));
    }
    if (!s.text) return missing(owner, "TimerText");
    // The colour is not turned back here when the value rises again.
    if (s.value < red_below) s.text->color = eng::Color{1, 0, 0, 1};
}

}  // namespace gameplay
