#include "game/gameplay/Countdown.hpp"

#include <cmath>
#include <sstream>

#include "engine/core/format.hpp"
#include "engine/data/registry.hpp"

ENG_REGISTER(Countdown) {
    REG_FIELD(TimerText);
    REG_FIELD(TimerVal);
    REG_FIELD(mm_ss);
    REG_FIELD(Stop);
    REG_FIELD(minutes);
    REG_FIELD(seconds);
}

std::string Countdown::plain_seconds(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Drawn in start, not awake: the controller writes the allowance right after enabling the level timer.
void Countdown::start() { TimerText->set_text(plain_seconds(TimerVal)); }

void Countdown::on_enable() { start_routine(TimeCounter()); }

// Runs while the object is active; it does not stop at zero.
eng::Routine Countdown::TimeCounter() {
    for (;;) {
        co_await eng::seconds(1);
        tick();
    }
}

void Countdown::tick() {
    if (!Stop) TimerVal -= 1;
    if (mm_ss) {
        minutes = std::floor(TimerVal / 60);
        seconds = std::fmod(TimerVal, 60.0f);  // keeps the sign: -1 s reads "-01:-01"
        if (!Stop) TimerText->set_text(eng::format("{0:00}:{1:00}", {double(minutes), double(seconds)}));
    } else if (!Stop) {
        TimerText->set_text(plain_seconds(TimerVal));
    }
    // Never set back here: the time-over continuation does that.
    if (TimerVal < red_below_) TimerText->color = eng::Color{1, 0, 0, 1};
}
