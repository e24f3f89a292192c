#pragma once
// Every clip the game names, made in code: deterministic, nothing recorded or
// downloaded. 44100 Hz, int16; music and rain in stereo, effects in mono.
//
// Music loops: "menu_music", "race_music". Ambience loop: "rain".
// Effects: "click", "countdown", "race_start", "engine_start", "engine",
// "level_complete", "level_fail", "cash_tick", "slide", "character", "ding",
// "death", "close_call", "win", "stunt", "traffic_hit", "car_pass". Loops for
// the ride: "engine", "wind", "tyre".
#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/audio_clip.hpp"

namespace eng {

inline constexpr int synth_sample_rate = 44100;

// nullptr when the name is not one of ours.
std::shared_ptr<AudioClip> synthesize_clip(std::string_view name);
bool is_synth_clip(std::string_view name);
std::span<const std::string_view> synth_clip_names();

}  // namespace eng
