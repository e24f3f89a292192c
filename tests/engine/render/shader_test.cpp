// One shader source serves both desktop GL and phones: every program builds in
// an OpenGL 3.3 core context and in an OpenGL ES 3.0 one.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/batch2d.hpp"
#include "engine/render/gl_api.hpp"
#include "engine/render/offscreen_gl.hpp"
#include "engine/render/scene_renderer.hpp"

namespace {

// Both objects are locals, so each call builds every program afresh in whichever context is
// current. The && stops at the first failure, which leaves that step's message in error.
bool build_all(std::string& error) {
    eng::SceneRenderer scene;
    eng::Batch2D batch;
    return scene.init(error) && batch.init(error);
}

// Function addresses looked up through SDL belong to the current context, so this has to run after
// each switch of context and before the next GL call.
bool reload(std::string& error) {
    return eng::gl::load([](const char* n) { return SDL_GL_GetProcAddress(n); }, error);
}

}  // namespace

TEST(Shaders, BuildAsGlsl330AndAsGlslEs300) {
    std::string error;
    if (!eng::ensure_gl_context(error)) GTEST_SKIP() << error;
    ASSERT_TRUE(reload(error)) << error;
    EXPECT_FALSE(eng::gl::is_es());
    EXPECT_TRUE(build_all(error)) << error;

    // Kept because SDL_GL_CreateContext makes the new context current, and the core one has to
    // come back at the end.
    SDL_Window* core_window = SDL_GL_GetCurrentWindow();
    SDL_GLContext core = SDL_GL_GetCurrentContext();
    // SDL reads these attributes when it creates a window and its context, so they are set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext es = window ? SDL_GL_CreateContext(window) : nullptr;
    if (es) {
        ASSERT_TRUE(reload(error)) << error;
        EXPECT_TRUE(eng::gl::is_es()) << reinterpret_cast<const char*>(eng::gl::GetString(GL_VERSION));
        EXPECT_TRUE(build_all(error)) << error;
        SDL_GL_MakeCurrent(core_window, core);
        SDL_GL_DeleteContext(es);
    }
    if (window) SDL_DestroyWindow(window);
    // Also covers the path where no ES context was made.
    SDL_GL_MakeCurrent(core_window, core);
    ASSERT_TRUE(reload(error)) << error;  // later tests draw with the core context again
    // The skip returns from the test, so it waits until the core context and its functions are
    // back.
    if (!es) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << SDL_GetError();
}
