/*
 * Advances the run's clock by one frame and lets game code read and set it in seconds. Time keeps
 * no state of its own: each call goes to the current Runtime's Clock.
 */
#include "engine/core/time.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.hpp"

namespace eng {

void Clock::advance(std::int64_t unscaled_ns) {
    unscaled_ns = std::max<std::int64_t>(unscaled_ns, 0);
    unscaled_delta_ns = unscaled_ns;
    real_ns += unscaled_ns;
    // Only the scaled side is capped; real_ns has already taken the full step. A 500 ms frame at
    // scale 0.5 is cut to 333333333 ns and adds 166666667 ns of scaled time.
    std::int64_t capped = std::min(unscaled_ns, max_delta_ns);
    delta_ns = std::llround(double(capped) * double(time_scale));
    scaled_ns += delta_ns;
    accumulator_ns += delta_ns;
    ++frame;
}

static Clock& clk() { return Runtime::current().clock(); }

float Time::delta_time() {
    const Clock& c = clk();
    return float(to_seconds(c.in_fixed_step ? c.fixed_step_ns : c.delta_ns));
}
float Time::unscaled_delta_time() { return float(to_seconds(clk().unscaled_delta_ns)); }
float Time::time_scale() { return clk().time_scale; }
void Time::set_time_scale(float scale) {
    // The finite test comes first because clamp would let a NaN through into the scaled delta.
    clk().time_scale = std::isfinite(scale) ? std::clamp(scale, 0.0f, 100.0f) : 1.0f;
}
float Time::fixed_delta_time() { return float(to_seconds(clk().fixed_step_ns)); }
void Time::set_fixed_delta_time(float seconds) {
    // A floor keeps a bad value from stalling a frame in endless fixed steps.
    clk().fixed_step_ns = std::max<std::int64_t>(to_ns(std::isfinite(seconds) ? seconds : 0.02), 100'000);
}
double Time::time() { return to_seconds(clk().scaled_ns); }
double Time::unscaled_time() { return to_seconds(clk().real_ns); }
// Reads the clock's field, not the system clock, so it does not move on its own within a frame.
double Time::realtime_since_startup() { return to_seconds(clk().real_ns); }
std::int64_t Time::frame_count() { return clk().frame; }

}  // namespace eng
