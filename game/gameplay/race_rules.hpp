#pragma once
// The race's tunables, named once.
namespace race {

// The opponent race always runs on one of these two levels.
inline constexpr int race_levels[2] = {10, 11};
// Civilian traffic on the road, by mode.
inline constexpr int traffic_time_race = 7, traffic_opponent_race = 3;
// Seconds the level timer gains from each rewarded continuation.
inline constexpr float hit_continuation_seconds = 20, time_continuation_seconds = 70;
// The XP count-up on the result screen: this many steps of this much.
inline constexpr int xp_steps = 11;
inline constexpr int xp_step_won = 200, xp_step_lost = -100;
// Every this many levels a completion asks for a rating first.
inline constexpr int rate_prompt_period = 3;
// The physics step at normal speed; slow motion shortens it with the time scale.
inline constexpr float physics_step = 0.02f;

}  // namespace race
