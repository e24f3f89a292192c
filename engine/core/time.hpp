#pragma once
// The run's clocks, kept in integer nanoseconds so that waits add up exactly.
#include <cstdint>

namespace eng {

inline constexpr std::int64_t ns_per_second = 1'000'000'000;
inline std::int64_t to_ns(double seconds) { return std::int64_t(seconds * 1e9 + (seconds >= 0 ? 0.5 : -0.5)); }
inline double to_seconds(std::int64_t ns) { return double(ns) / 1e9; }

class Clock {
public:
    static constexpr std::int64_t max_delta_ns = ns_per_second / 3;

    // Frame step 2: min(unscaled, 1/3 s) x time scale.
    void advance(std::int64_t unscaled_ns);

    float time_scale = 1.0f;
    std::int64_t fixed_step_ns = 20'000'000;
    std::int64_t scaled_ns = 0;  // scaled time since the run started
    std::int64_t real_ns = 0;    // unscaled time since the run started
    std::int64_t delta_ns = 0;   // this frame's scaled delta
    std::int64_t unscaled_delta_ns = 0;
    std::int64_t accumulator_ns = 0;  // scaled time not yet covered by fixed steps
    std::int64_t frame = 0;
    bool in_fixed_step = false;
};

// What game code reads and sets.
class Time {
public:
    static float delta_time();  // scaled; the fixed step inside fixed_update
    static float unscaled_delta_time();
    static float time_scale();
    static void set_time_scale(float scale);  // clamped to 0..100
    static float fixed_delta_time();
    static void set_fixed_delta_time(float seconds);  // used from the next fixed step on
    static double time();                             // scaled seconds since the run started
    static double unscaled_time();
    static double realtime_since_startup();
    static std::int64_t frame_count();
    static constexpr float maximum_delta_time = 1.0f / 3.0f;
};

}  // namespace eng
