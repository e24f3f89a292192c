#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (OpenGL ES 3.0 where
// that is all there is), resizable, high-DPI aware, desktop fullscreen on demand.
#include <string>

#include "engine/core/math.hpp"

struct SDL_Window;

namespace eng {

struct WindowOptions {
    std::string title = "Bike Race";
    int width = 1280, height = 720;
    bool fullscreen = false;
};

// Before a GL context is made: a software rasteriser gets one thread fewer than
// the cores the process may use, so the thread that sends the frame keeps a core
// of its own while the others fill what it has already sent. A thread count the
// user set (LP_NUM_THREADS) is kept, and so is the driver's own choice on fewer
// than four cores.
void choose_rasteriser_threads();

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool open(const WindowOptions& options, std::string& error);
    void close();
    bool is_open() const { return window_ != nullptr; }

    SDL_Window* sdl() const { return window_; }
    void* gl_context() const { return context_; }
    // Pixels the GL draws (more than the window size on high-DPI screens).
    Vec2 drawable_size() const;
    Vec2 window_size() const;
    // Drawable pixels per window unit, for mouse positions.
    Vec2 pixel_ratio() const;

    void toggle_fullscreen();
    bool fullscreen() const { return fullscreen_; }
    // 0 off, 1 every refresh, 2 every other; only calls SDL when it changes.
    void set_swap_interval(int interval);
    void swap();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    int swap_interval_ = -100;
};

}  // namespace eng
