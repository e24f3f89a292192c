// The world's textures share one array, filled in as they are first asked for:
// a texture must look the same whatever came before it, and an unknown one must
// draw as no texture.
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/offscreen_gl.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/mesh_renderer.hpp"

namespace {

// A quad filling the view, unlit, showing each texture of `shown` in turn (one
// frame each); the picture of the last one.
eng::PixelImage picture(const std::vector<std::string>& shown, std::string& error) {
    eng::Runtime rt;
    auto* cam = eng::GameObject::create("Camera")->add_component<eng::Camera>();
    cam->transform().set_position({0, 0, -5});
    auto* quad = eng::GameObject::create("Quad")->add_component<eng::MeshRenderer>();
    quad->mesh = "quad";
    quad->size = {40, 40, 1};
    eng::PixelImage img;
    for (const std::string& name : shown) {
        eng::Material& m = quad->material();
        m.texture = name;
        m.unlit = true;
        m.texture_scale = {2, 2};
        rt.frame(1.0 / 60);
        if (!eng::render_to_image(rt, 48, 48, img, error)) return {};
    }
    return img;
}

TEST(TextureArray, ATextureLooksTheSameWhateverWasFilledInBeforeIt) {
    std::string error;
    if (!eng::ensure_gl_context(error)) GTEST_SKIP() << error;
    eng::PixelImage alone = picture({"bricks"}, error);
    ASSERT_FALSE(alone.rgba.empty()) << error;
    // Two other textures are filled in first; the bricks' layer comes after them.
    eng::PixelImage third = picture({"checker", "water", "bricks"}, error);
    EXPECT_EQ(third.rgba, alone.rgba);
    eng::PixelImage checker = picture({"checker"}, error);
    EXPECT_NE(checker.rgba, alone.rgba) << "the picture shows the texture";

    eng::PixelImage plain = picture({""}, error);
    eng::PixelImage unknown = picture({"checker", "no such texture"}, error);
    EXPECT_EQ(unknown.rgba, plain.rgba);
    EXPECT_TRUE(eng::Log::contains("unknown texture 'no such texture'"));
}

}  // namespace
