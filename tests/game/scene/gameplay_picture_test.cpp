// The gameplay scene as the player sees it, drawn offscreen: the world's sky and
// road, the HUD bars where their rect transforms put them, and a result dialog
// over the centre.
#include <gtest/gtest.h>

#include "engine/render/screenshot.hpp"
#include "engine/ui/ui_input.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "tests/game/scene/main_scene_fixture.hpp"

namespace {

constexpr int W = 640, H = 360;

struct Rgb {
    float r, g, b;
    float brightness() const { return (r + g + b) / 3; }
};

struct GameplayPicture : test::MainSceneTest, ::testing::WithParamInterface<int> {
    eng::PixelImage img;

    bool draw() {
        std::string why;
        if (!eng::render_to_image(rt, W, H, img, why)) {
            skip_reason = why;
            return false;
        }
        return true;
    }
    // The mean colour of a 5x5 patch around a point in pixels (top-left origin).
    Rgb at(float x, float y) const {
        float r = 0, g = 0, b = 0;
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                int px = std::clamp(int(x) + dx, 0, W - 1), py = std::clamp(int(y) + dy, 0, H - 1);
                const std::uint8_t* p = &img.rgba[std::size_t(py * W + px) * 4];
                r += p[0], g += p[1], b += p[2], ++n;
            }
        return {r / n, g / n, b / n};
    }
    Rgb at_fraction(float fx, float fy) const { return at(fx * W, fy * H); }
    eng::Rect rect_of(const std::string& path) {
        auto* o = at(path);
        EXPECT_NE(o, nullptr) << path;
        return rt.service<eng::UiInput>().screen_rect_of(*o);
    }
    using test::MainSceneTest::at;
    std::string skip_reason;
};

TEST_P(GameplayPicture, WorldHudAndResultDialog) {
    const int world = GetParam();
    eng::Screen::set_size({float(W), float(H)});
    load({{Game_Constant_Script::currentLevelpref, 1}, {Game_Constant_Script::Season, world}});
    seconds(6);  // loading screen and countdown are over
    if (!draw()) GTEST_SKIP() << "cannot draw offscreen: " << skip_reason;

    // Sky (left of the rider, below the HUD) and road (ahead, between the pads).
    Rgb sky = at_fraction(0.25f, 0.28f);
    Rgb road = at_fraction(0.38f, 0.70f);
    switch (world) {
        case 0: EXPECT_GT(sky.b, sky.r + 20) << "a blue forest sky"; break;
        case 1: EXPECT_GT(sky.r, sky.b + 15) << "a warm desert sky"; break;
        case 2:
            EXPECT_GT(sky.brightness(), 170) << "a pale snow sky";
            EXPECT_LT(std::fabs(sky.r - sky.b), 40);
            break;
    }
    EXPECT_LT(std::fabs(road.r - road.g), 25) << "asphalt is grey";
    EXPECT_LT(std::fabs(road.g - road.b), 25);
    EXPECT_LT(road.brightness(), 160);

    // The time bar's dark panel (right of its digits) and the health bar's green fill.
    eng::Rect bar = rect_of("/Canvas/TimeBar");
    Rgb panel = at(bar.x + bar.width * 0.93f, bar.y + bar.height * 0.5f);
    EXPECT_LT(panel.brightness(), 70) << "the time bar sits where its rect puts it";
    eng::Rect health = rect_of("/Canvas/HealthPanel/HealthFill");
    Rgb fill = at(health.x + health.width * 0.5f, health.y + health.height * 0.5f);
    EXPECT_GT(fill.g, fill.r + 60) << "a full green health bar";
    EXPECT_GT(fill.g, fill.b + 60);

    // A result: the dialog's dark panel covers the centre and the world behind is dimmed.
    gsh()->level_complete_dailoug();
    seconds(1);
    ASSERT_TRUE(draw());
    eng::Rect dialog = rect_of("/LevelComplete/Panel");
    EXPECT_TRUE(dialog.contains({W / 2.0f, H / 2.0f}));
    Rgb edge = at(dialog.x + 6, dialog.y + dialog.height * 0.5f);
    EXPECT_LT(edge.brightness(), 60) << "the panel is drawn over the centre";
    EXPECT_LT(at_fraction(0.1f, 0.28f).brightness(), sky.brightness() * 0.75f) << "the world is dimmed";
}

std::string world_name(const ::testing::TestParamInfo<int>& info) {
    const char* names[] = {"forest", "desert", "snow"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Worlds, GameplayPicture, ::testing::Values(0, 1, 2), world_name);

}  // namespace
