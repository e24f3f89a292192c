// Every named sprite draws inside its rectangle, and a name nobody knows still
// draws something (and says so once).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/render/sprites.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"

// Lays the sprites out in a grid, one to a 64 pixel cell with an 8 pixel margin, draws the grid
// into an image and counts the bright pixels within each sprite's rectangle and in the margin
// around it.
TEST(Sprites, EachNameDrawsInsideItsCell) {
    eng::Runtime rt;
    eng::GameObject* canvas = eng::GameObject::create("Canvas");
    canvas->add_component<eng::Canvas>();
    // A dark backdrop, so only the sprites are bright.
    eng::GameObject* back = eng::GameObject::create("Backdrop", canvas);
    auto* full = back->add_component<eng::RectTransform>();
    // Anchors on the parent's opposite corners with no size delta stretch the backdrop over the
    // whole canvas.
    full->anchor_min = {0, 0};
    full->anchor_max = {1, 1};
    full->size_delta = {0, 0};
    back->add_component<eng::Image>()->color = {0.1f, 0.1f, 0.15f, 1};
    std::vector<std::string> names = eng::sprite_names();
    // The unknown name passes through the same pixel checks as the real ones, so its substitute
    // must also be visible and stay in its cell.
    names.push_back("no_such_sprite");
    const int cols = 10, cell = 64, pad = 8, w = cols * cell;
    // Rounds up to whole rows: 23 names would give (23 + 9) / 10 = 3 rows, 192 pixels.
    const int h = int((names.size() + cols - 1) / cols) * cell;
    for (std::size_t i = 0; i < names.size(); ++i) {
        eng::GameObject* o = eng::GameObject::create(names[i], canvas);
        auto* rt_ = o->add_component<eng::RectTransform>();
        rt_->anchor_min = rt_->anchor_max = {0, 1};
        rt_->pivot = {0, 1};
        // Measured from the canvas's top left corner with y going up, hence the minus. Index 12 is
        // column 2, row 1, so it sits at (136, -72).
        rt_->anchored_position = {float(int(i) % cols * cell + pad), -float(int(i) / cols * cell + pad)};
        rt_->size_delta = {float(cell - 2 * pad), float(cell - 2 * pad)};
        auto* img = o->add_component<eng::Image>();
        img->sprite = names[i];
        img->color = {1, 1, 1, 1};
    }
    // With scaling off, one canvas unit is one pixel, which the cell arithmetic below relies on.
    canvas->get_component<eng::Canvas>()->scale_with_screen = false;
    rt.frame(1.0 / 60);
    eng::PixelImage img;
    std::string error;
    if (!eng::render_to_image(rt, w, h, img, error)) GTEST_SKIP() << error;
    if (const char* dir = std::getenv("BIKERACE_KEEP_PICTURES"))
        eng::write_png(std::string(dir) + "/sprites.png", img, error);
    for (std::size_t i = 0; i < names.size(); ++i) {
        int cx = int(i) % cols * cell, cy = int(i) / cols * cell;
        int inside = 0, outside = 0;
        for (int y = cy; y < cy + cell; ++y)
            for (int x = cx; x < cx + cell; ++x) {
                bool lit =
                    img.rgba[std::size_t((y * w + x) * 4)] > 200 && img.rgba[std::size_t((y * w + x) * 4 + 1)] > 200;
                // One pixel of slack on each side for soft edges: in the first cell the sprite
                // spans 8 to 55 and 7 to 56 counts as inside.
                bool in = x >= cx + pad - 1 && x < cx + cell - pad + 1 && y >= cy + pad - 1 && y < cy + cell - pad + 1;
                (in ? inside : outside) += lit;
            }
        if (names[i] == "shadow") continue;  // dark by design
        EXPECT_GT(inside, 60) << names[i];
        EXPECT_EQ(outside, 0) << names[i];
    }
    EXPECT_TRUE(eng::Log::contains("unknown sprite 'no_such_sprite'"));
}
