// Drawn offscreen: a scroll view's mask cuts its content at the viewport, and the
// keyboard focus shows as an outline round the focused button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/engine/ui/json_scene.hpp"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb at(const eng::PixelImage& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[std::size_t((y * img.width + x) * 4)];
    return {p[0], p[1], p[2]};
}

void keep(const eng::PixelImage& img, const std::string& name) {
    // BIKERACE_KEEP_PICTURES=dir keeps what the test drew, for a look.
    if (const char* dir = std::getenv("BIKERACE_KEEP_PICTURES")) {
        std::string e;
        eng::write_png(std::string(dir) + "/" + name + ".png", img, e);
    }
}

// On a dark blue screen: a grey 400x200 viewport in the middle (x 440..840) whose
// red content runs 600 wide from its left edge, and a white button below.
const char* scene = R"({"objects": [{"name": "Ui", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [{"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1],
        "size_delta": [0, 0]}, {"type": "Image", "color": [0.05, 0.1, 0.3, 1]}]},
    {"name": "List", "components": [{"type": "RectTransform", "size_delta": [400, 200]},
        {"type": "Image", "color": [0.4, 0.4, 0.4, 1]}, {"type": "RectMask"},
        {"type": "ScrollRect", "content": "/Ui/List/Content"}],
      "children": [{"name": "Content", "components": [{"type": "RectTransform", "anchor_min": [0, 0.5],
          "anchor_max": [0, 0.5], "pivot": [0, 0.5], "size_delta": [600, 160]}, {"type": "Image", "color": [0.9, 0.1, 0.1, 1]}]}]},
    {"name": "Go", "components": [{"type": "RectTransform", "anchored_position": [0, -250], "size_delta": [200, 80]},
        {"type": "Image"}, {"type": "Button"}]}]}]})";

}  // namespace

TEST(MaskFocusPicture, TheMaskCutsTheContentAndTheFocusIsOutlined) {
    eng::Runtime rt;
    std::string error;
    ASSERT_TRUE(test::load_json_scene(rt, scene, &error)) << error;
    rt.frame(1.0 / 60);
    eng::PixelImage before;
    if (!eng::render_to_image(rt, 1280, 720, before, error)) GTEST_SKIP() << "cannot draw offscreen: " << error;
    Rgb inside = at(before, 640, 360), outside = at(before, 940, 360);
    EXPECT_GT(inside.r, 200) << "the content shows inside the viewport";
    EXPECT_LT(outside.r, 40) << "and not past its edge";
    EXPECT_GT(outside.b, 60) << "the background shows there";

    eng::Rect go = eng::GameObject::find("/Ui/Go")->get_component<eng::RectTransform>()->screen_rect({1280, 720});
    int edge_x = int(go.x + go.width / 2), edge_y = int(go.y) - 3;  // just above the button
    Rgb plain = at(before, edge_x, edge_y);
    rt.input().set_key("down", true);
    rt.frame(1.0 / 60);
    eng::PixelImage focused;
    ASSERT_TRUE(eng::render_to_image(rt, 1280, 720, focused, error)) << error;
    keep(focused, "mask-focus");
    Rgb lit = at(focused, edge_x, edge_y);
    EXPECT_LT(plain.r, 40);
    EXPECT_GT(lit.r, 200) << "a gold outline round the focused button";
    EXPECT_GT(lit.g, 150);
    EXPECT_LT(lit.b, 100);
    Rgb middle = at(focused, int(go.x + go.width / 2), int(go.y + go.height / 2));
    EXPECT_GT(middle.b, 200) << "the button itself stays white";
}
