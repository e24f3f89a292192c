// The developer inspector draws over the game in the same context.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/frame_renderer.hpp"
#include "engine/render/gl_api.hpp"
#include "engine/render/inspector.hpp"
#include "engine/render/offscreen_gl.hpp"
#include "engine/scene/camera.hpp"

namespace {

// Reads the framebuffer bound at the time of the call, four bytes a pixel, so a 16 by 16 picture
// gives 1024 bytes. OpenGL hands back the bottom row first, which does not matter while two
// results are only compared with each other.
std::vector<std::uint8_t> read_back(int w, int h) {
    std::vector<std::uint8_t> px(std::size_t(w * h * 4));
    eng::gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

}  // namespace

TEST(Inspector, DrawsItsWindowsOnlyWhenShown) {
    std::string error;
    if (!eng::ensure_gl_context(error)) GTEST_SKIP() << error;
    eng::Runtime rt;
    eng::GameObject::create("Main Camera")->add_component<eng::Camera>();
    eng::GameObject::create("Bike");
    rt.frame(1.0 / 60);
    eng::FrameRenderer& fr = rt.service<eng::FrameRenderer>();
    ASSERT_TRUE(fr.ready(error)) << error;

    // The offscreen window is 16 pixels square; draw where it shows.
    int w = 16, h = 16;
    eng::Inspector inspector;
    ASSERT_TRUE(inspector.start(SDL_GL_GetCurrentWindow(), SDL_GL_GetCurrentContext()));
    eng::gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    fr.render(rt, w, h, 0);
    inspector.draw(rt);  // hidden: draws nothing
    auto hidden = read_back(w, h);
    inspector.toggle();
    EXPECT_TRUE(inspector.visible());
    // The scene is drawn afresh and no runtime frame runs in between, so the inspector's windows
    // are all that should set this picture apart from the hidden one.
    fr.render(rt, w, h, 0);
    inspector.draw(rt);
    inspector.draw(rt);
    auto shown = read_back(w, h);
    EXPECT_NE(hidden, shown);
    inspector.stop();
}
