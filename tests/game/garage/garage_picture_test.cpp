// The garage's screens drawn offscreen from the prefab: an unlocked bike with its
// select button, a locked one with its price, and the opponent's portrait.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/screenshot.hpp"
#include "engine/ui/ui_input.hpp"
#include "game/game_state/Game_Constant_Script.hpp"
#include "tests/game/garage/garage_fixture.hpp"

namespace {

// Renders the garage offscreen at 640 by 360 and judges each screen by the mean colour of a small
// patch on one of its objects. The test brings the garage to a state, lets half a second pass,
// calls draw to fill img, and only then samples with at.
constexpr int W = 640, H = 360;

struct Rgb {
    float r, g, b;
};

struct GaragePicture : test::GarageTest {
    eng::PixelImage img;
    std::string why;

    // False means that rendering failed, with the reason in why; a failure to write the optional
    // copy does not change the result.
    bool draw(const char* keep_as) {
        if (!eng::render_to_image(rt, W, H, img, why)) return false;
        if (const char* dir = std::getenv("BIKERACE_KEEP_PICTURES"))
            eng::write_png(std::string(dir) + "/" + keep_as + ".png", img, why);
        return true;
    }
    // The mean colour of 5x5 pixels at a point of an object's rectangle (fractions from its top left).
    Rgb at(const eng::GameObject& o, float fx = 0.5f, float fy = 0.5f) {
        eng::Rect r = rt.service<eng::UiInput>().screen_rect_of(o);
        int cx = int(r.x + r.width * fx), cy = int(r.y + r.height * fy);
        float s[3] = {0, 0, 0};
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                // Clamping repeats edge pixels, so there are always 25 samples and the division
                // below holds.
                int x = std::clamp(cx + dx, 0, W - 1), y = std::clamp(cy + dy, 0, H - 1);
                for (int k = 0; k < 3; ++k) s[k] += img.rgba[std::size_t((y * W + x) * 4 + k)];
            }
        return {s[0] / 25, s[1] / 25, s[2] / 25};
    }
};

TEST_F(GaragePicture, AnUnlockedAndALockedBikeAndTheOpponent) {
    // Must match the image size, as screen rectangles are used as pixel positions when sampling.
    eng::Screen::set_size({float(W), float(H)});
    load({{"XP", 2500}});
    open_garage();
    seconds(0.5);
    if (!draw("garage_unlocked")) GTEST_SKIP() << "cannot draw offscreen: " << why;
    Rgb select = at(*g().selectButton, 0.5f, 0.7f);
    EXPECT_GT(select.g, select.r + 60) << "the green select button is up";

    g().OnNextButton();
    seconds(0.5);
    // Drawing has worked once by now, so a failure here is an error and not a reason to skip.
    ASSERT_TRUE(draw("garage_locked")) << why;
    Rgb panel = at(*g().Lockeddialoge, 0.9f, 0.25f);
    EXPECT_LT(panel.r + panel.g + panel.b, 3 * 90) << "the dark locked panel is up";

    eng::Prefs::set_int(Game_Constant_Script::ModePref, 1);
    g().OnBackButton();
    // In mode 1 this opens the opponent screen instead of loading the race at once.
    g().SelectButton();
    seconds(0.5);
    ASSERT_TRUE(draw("garage_opponent")) << why;
    Rgb portrait = at(*eng::GameObject::find("/Menu/OpponentScreen/Picture"), 0.5f, 0.1f);
    EXPECT_GT(portrait.r + portrait.g + portrait.b, 3 * 100) << "a portrait's sky, not the dark backdrop";
}

}  // namespace
