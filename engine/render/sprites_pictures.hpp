#pragma once
// Pictures drawn by code, stretched to their rectangle: the worlds on the menu's
// world cards and the backdrops of the start-up and menu screens.
//   "picture_forest", "picture_desert", "picture_snow", "picture_title"
// They keep their own colours; the image's colour tints them (white: as drawn).
// Also "tile": a panel in the image's colour, inset from its rectangle so a row
// of them keeps its gaps.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/batch2d.hpp"

namespace eng {

// False when `name` is not one of the pictures.
bool draw_picture(Batch2D& batch, std::string_view name, Vec2 min, Vec2 max, Color tint, const Fill2D& fill);
const std::vector<std::string>& picture_names();

}  // namespace eng
