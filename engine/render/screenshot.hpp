#pragma once
// Pictures of the running game: the loaded scenes (3D and UI) drawn at a chosen
// size into memory or a PNG file. Uses the window's GL context when there is
// one, otherwise a hidden offscreen one (see offscreen_gl.hpp).
#include <string>

#include "engine/render/textures.hpp"

namespace eng {

class Runtime;

// Writes a PNG at `png_path` (folders made as needed); false with the reason.
bool render_screenshot(Runtime& rt, const std::string& png_path, int width, int height, std::string& error);
// The same picture in memory, RGBA, top row first.
bool render_to_image(Runtime& rt, int width, int height, PixelImage& out, std::string& error);
bool write_png(const std::string& path, const PixelImage& image, std::string& error);

}  // namespace eng
