/*
 * Gives the caller a current OpenGL context when no window supplies one, by opening a tiny hidden
 * SDL window. The window, its context and the outcome of the single attempt live in one
 * function-local object shared by the calls here. A context made earlier is reused, then one that
 * is already current is accepted, and creation comes last. A failed attempt is remembered, and
 * later calls get its message back.
 */
#include "engine/render/offscreen_gl.hpp"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/os/window.hpp"

namespace eng {

namespace {

struct Offscreen {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool tried = false;
    std::string failure;
};

Offscreen& offscreen() {
    static Offscreen o;
    return o;
}

// The attributes are set first because SDL reads them when it creates the window and the context.
// If the context fails its window goes too, so the next attempt starts with both pointers null.
bool try_context(Offscreen& o, int profile, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    o.window = SDL_CreateWindow("bikerace offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!o.window) return false;
    o.context = SDL_GL_CreateContext(o.window);
    if (o.context) return true;
    SDL_DestroyWindow(o.window);
    o.window = nullptr;
    return false;
}

}  // namespace

bool ensure_gl_context(std::string& error) {
    Offscreen& o = offscreen();
    if (o.context) {
        if (SDL_GL_GetCurrentContext() != o.context) SDL_GL_MakeCurrent(o.window, o.context);
        return true;
    }
    // Nothing is recorded here, so using_offscreen_gl stays false and a later call may still
    // create the hidden context.
    if (SDL_GL_GetCurrentContext()) return true;  // a window's context
    if (o.tried) {
        error = o.failure;
        return false;
    }
    o.tried = true;
    // Respect a driver the user chose; otherwise no display and no GPU needed.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The final 0 keeps a value already in the environment. Both variables must be in place before
    // SDL_InitSubSystem picks a driver.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    choose_rasteriser_threads();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        o.failure = std::string("cannot start SDL video: ") + SDL_GetError();
    } else if (!try_context(o, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3) && !try_context(o, SDL_GL_CONTEXT_PROFILE_ES, 3, 0)) {
        o.failure = std::string("cannot make an OpenGL 3.3 or ES 3.0 context: ") + SDL_GetError();
    }
    if (!o.context) {
        Log::error("offscreen rendering: " + o.failure);
        error = o.failure;
        return false;
    }
    return true;
}

bool using_offscreen_gl() { return offscreen().context != nullptr; }

}  // namespace eng

#if defined(__SANITIZE_ADDRESS__)
// Mesa's software rasteriser (and the LLVM it compiles shaders with) keeps some
// allocations until the process ends; they are the driver's, not the game's.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libLLVM\nleak:libgallium\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libglapi\n";
}
#endif
