#pragma once
// The opponents' portraits ("opponent_1" .. "opponent_4"): a rider in a helmet
// against a sky, each with its own colours and helmet design. They stretch to
// the image's rectangle (256 x 320 is their own size) and take its colour as a tint.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/batch2d.hpp"

namespace eng {

// False when `name` is not a portrait.
bool draw_portrait(Batch2D& batch, std::string_view name, Vec2 min, Vec2 max, Color tint, const Fill2D& fill);
bool is_portrait_name(std::string_view name);
std::vector<std::string> portrait_names();

}  // namespace eng
