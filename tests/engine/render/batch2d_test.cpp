// The 2D layer draws each shader's quads together only where that leaves the
// picture as the order of the calls would paint it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/render/batch2d.hpp"
#include "engine/render/frame_renderer.hpp"
#include "engine/render/gl_api.hpp"
#include "engine/render/offscreen_gl.hpp"

namespace {

constexpr int w = 64, h = 32;

struct Target {
    unsigned fbo = 0, colour = 0;
    Target() {
        eng::gl::GenTextures(1, &colour);
        eng::gl::BindTexture(GL_TEXTURE_2D, colour);
        eng::gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        eng::gl::GenFramebuffers(1, &fbo);
        eng::gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
        eng::gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        eng::gl::ClearColor(0, 0, 0, 1);
        eng::gl::Clear(GL_COLOR_BUFFER_BIT);
    }
    ~Target() {
        eng::gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        eng::gl::DeleteFramebuffers(1, &fbo);
        eng::gl::DeleteTextures(1, &colour);
    }
    // The pixel at (x, y) from the top left, as the 2D layer counts.
    std::array<int, 3> at(int x, int y) const {
        std::uint8_t p[4] = {};
        eng::gl::ReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
};

}  // namespace

TEST(Batch2D, QuadsOfOneShaderShareADrawUnlessSomethingBetweenCoversThem) {
    std::string error;
    if (!eng::ensure_gl_context(error)) GTEST_SKIP() << error;
    ASSERT_TRUE(eng::load_gl_for_current_context(error)) << error;
    eng::Batch2D batch;
    ASSERT_TRUE(batch.init(error)) << error;
    const eng::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    struct Case {
        const char* what;
        float third_x;  // where the third quad, a square like the first, starts
        int draws;
        std::array<int, 3> where_disc_and_third_meet;
    } cases[] = {
        {"clear of the disc: it joins the first square's draw", 44, 2, {0, 0, 255}},
        {"over the disc: it stays after it", 20, 3, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target target;
        batch.begin(w, h);
        batch.rect({2, 2}, {18, 18}, red);
        batch.disc({20, 16}, 8, blue);  // over the first square's right edge
        batch.rect({c.third_x, 10}, {c.third_x + 16, 26}, green);
        batch.flush(0);
        EXPECT_EQ(batch.draw_calls(), c.draws);
        EXPECT_EQ(target.at(16, 16), (std::array<int, 3>{0, 0, 255})) << "the disc over the first square";
        EXPECT_EQ(target.at(4, 4), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(target.at(23, 18), c.where_disc_and_third_meet);
        EXPECT_EQ(target.at(c.third_x + 14, 24), (std::array<int, 3>{0, 255, 0}));
    }
}
