#pragma once
// Named sprites, drawn by code from smooth shapes so they stay crisp at any size,
// in the image's colour (details in darker shades of it).
//   stretch to the rectangle: "" / "rect" / "white", "rounded", "panel", "button",
//     "pill" / "bar", "frame", "circle", "ring", "shadow"
//   icons, kept square:       "star", "star_empty", "lock", "unlock", "play", "pause",
//     "home", "restart", "next", "arrow_left" / "back", "arrow_right", "arrow_up",
//     "arrow_down", "settings", "sound_on", "sound_off", "music", "close", "check",
//     "trophy", "coin", "heart", "clock", "video", "camera", "wheel", "pedal",
//     "badge", "flag", "info", "more", "mail", "marker", "crown", "tilt", "bike"
//   portraits, stretched:     "opponent_1" .. "opponent_4" (sprites_portraits.hpp)
//   pictures, stretched:     see sprites_pictures.hpp
// An unknown name draws a rounded rectangle and is logged once.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/batch2d.hpp"

namespace eng {

// `fill` applies to the drawing as a whole (its frame is set here).
void draw_sprite(Batch2D& batch, std::string_view name, Vec2 min, Vec2 max, Color color, Fill2D fill);
bool is_sprite_name(std::string_view name);
std::vector<std::string> sprite_names();

}  // namespace eng
