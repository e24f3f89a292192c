/*
 * Opens an SDL window together with its GL context, trying desktop GL first and ES second. After
 * open returns, window_ and context_ are either both set or both null, and close puts them back to
 * null. The other methods test them first, so without a window the sizes are 0, the pixel ratio is
 * 1 and the rest does nothing.
 */
#include "engine/os/window.hpp"

#include <SDL.h>
#include <sched.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/log.hpp"

namespace eng {

void choose_rasteriser_threads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts the cores this process may run on, which can be fewer than the
    // machine has. The fallback may return 0 when the count is unknown, and then nothing is set.
    int cores =
        sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
    // With 8 cores this asks for 7 threads; the final 0 leaves an existing value alone.
    if (cores >= 4) setenv("LP_NUM_THREADS", std::to_string(cores - 1).c_str(), 0);
}

Window::~Window() { close(); }

bool Window::open(const WindowOptions& o, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // Stops SDL from making finger events out of the mouse, which would report one click twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The Android back key then arrives as a key event instead of leaving the game.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    choose_rasteriser_threads();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    struct Attempt {
        int profile, major, minor;
    };
    // SDL reads these attributes when it creates the window and context, so each attempt sets them
    // first and makes a new window.
    for (Attempt a : {Attempt{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, Attempt{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}}) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(o.width, 320), std::max(o.height, 240), flags);
        if (!window_) continue;
        context_ = SDL_GL_CreateContext(window_);
        if (context_) break;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!window_ || !context_) {
        error = std::string("cannot open a window with OpenGL 3.3 or ES 3.0: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // One more hold on the GL driver, so closing the window does not unload it
    // while the process still has GL objects to let go of (and leak checkers
    // can still name what the driver keeps).
    SDL_GL_LoadLibrary(nullptr);
    fullscreen_ = o.fullscreen;
    SDL_SetWindowMinimumSize(window_, 320, 240);
    return true;
}

void Window::close() {
    // The context goes before the window it was made for. Clearing both pointers lets close run
    // again, as the destructor does after an explicit close.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

Vec2 Window::drawable_size() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

Vec2 Window::window_size() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

Vec2 Window::pixel_ratio() const {
    Vec2 d = drawable_size(), w = window_size();
    // A 1280 wide window with 2560 drawable pixels gives 2; a zero size gives 1 instead of a
    // division by zero.
    return {w.x > 0 ? d.x / w.x : 1, w.y > 0 ? d.y / w.y : 1};
}

void Window::toggle_fullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
        // Turned back so fullscreen() still tells what the window really shows.
        fullscreen_ = !fullscreen_;
    }
}

void Window::set_swap_interval(int interval) {
    // The starting value of -100 lets the first ordinary request through. The value asked for is
    // stored even if SDL refuses it, so repeating the same call does not try, or warn, again.
    if (interval == swap_interval_ || !context_) return;
    swap_interval_ = interval;
    if (SDL_GL_SetSwapInterval(interval) != 0 && interval > 0) {
        // Some drivers only do every refresh.
        if (SDL_GL_SetSwapInterval(1) != 0) Log::warning(std::string("vertical sync not available: ") + SDL_GetError());
    }
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace eng
