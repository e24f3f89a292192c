#pragma once
// A hidden OpenGL context for drawing without a window (headless screenshots,
// tests, benchmarks). SDL's offscreen video driver with Mesa's software
// rasteriser needs no display and no GPU. Made on first use, kept for the
// process; nothing here runs unless a picture is asked for.
#include <string>

namespace eng {

// Makes a context current: the window's if one is, otherwise the offscreen one.
bool ensure_gl_context(std::string& error);
// Whether the offscreen context was made (rather than a window's being used).
bool using_offscreen_gl();

}  // namespace eng
