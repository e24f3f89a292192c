// The renderer keeps what it worked out for a prop from frame to frame (its
// model, its place in a merged batch); a prop changed after it was first drawn
// must show its new self on the very next frame.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/mesh_renderer.hpp"
#include "engine/scene/render_settings.hpp"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(const eng::PixelImage& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[std::size_t((y * img.width + x) * 4)];
    return {p[0], p[1], p[2]};
}

bool red(Rgb c) { return c.r > c.g + 80 && c.r > c.b + 80; }
bool green(Rgb c) { return c.g > c.r + 60 && c.g > c.b + 60; }

struct Change {
    const char* what;
    std::function<void(eng::MeshRenderer&)> apply;
    // What the middle of the picture and a point well to its left show afterwards.
    std::function<bool(Rgb)> middle, left;
};

}  // namespace

TEST(Redraw, APropChangedAfterItWasMergedShowsItsNewSelfAtOnce) {
    auto not_red = [](Rgb c) { return !red(c); };
    const Change changes[] = {
        {"grows",
         [](eng::MeshRenderer& r) {
             r.size = {30, 30, 2};
         },
         red, red},
        {"an unknown mesh", [](eng::MeshRenderer& r) { r.mesh = "no such mesh"; }, not_red, not_red},
        {"tinted",
         [](eng::MeshRenderer& r) {
             r.materials[0].color = {0, 1, 0, 1};
         },
         green, not_red},
        {"moved",
         [](eng::MeshRenderer& r) {
             r.transform().set_position({-12.5f, 2, 20});
         },
         not_red, red},
        {"hidden", [](eng::MeshRenderer& r) { r.visible = false; }, not_red, not_red},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        eng::Runtime rt;
        eng::RenderSettings::set_fog_color({0.5f, 0.5f, 0.5f, 1});
        eng::GameObject::create("Camera")->add_component<eng::Camera>()->transform().set_position({0, 2, 0});
        auto* box = eng::GameObject::create("Box")->add_component<eng::MeshRenderer>();
        box->mesh = "box";
        box->size = {4, 4, 2};
        box->materials = {eng::Material{}};
        box->materials[0].color = {1, 0, 0, 1};
        box->materials[0].unlit = true;
        box->transform().set_position({0, 2, 20});
        eng::PixelImage img;
        std::string why;
        // A prop standing still joins a batch on its third frame.
        for (int frame = 0; frame < 4; ++frame)
            if (!eng::render_to_image(rt, 160, 90, img, why)) GTEST_SKIP() << "cannot draw offscreen: " << why;
        ASSERT_TRUE(red(pixel(img, 80, 45)));
        ASSERT_FALSE(red(pixel(img, 30, 45)));
        c.apply(*box);
        ASSERT_TRUE(eng::render_to_image(rt, 160, 90, img, why)) << why;
        EXPECT_TRUE(c.middle(pixel(img, 80, 45)));
        EXPECT_TRUE(c.left(pixel(img, 30, 45)));
    }
}
