// Every screen of the start-up and menu scenes drawn offscreen at the two sizes
// players meet most: the title drawn, every button on the window where its rect
// transform puts it, in its own colour, and no two buttons on top of each other.
// BIKERACE_KEEP_PICTURES=DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "engine/render/screenshot.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_input.hpp"
#include "tests/game/menus/menu_scene_fixture.hpp"

namespace {

// Draws one menu screen per test case and checks the picture against the layout. The table of
// shots says which scene to load, how to get from it to the screen, and where its root and title
// sit. The test crosses each row with a window size, loads and opens the screen, renders it, then
// compares pixels with the rects the UI reports. Window size, image size and W and H must be the
// same numbers, because rects are used directly as pixel coordinates.
struct Size {
    int w, h;
};

struct Shot {
    const char* name;
    int scene;  // build index
    // Runs after the menu scene has loaded and its overlay has passed; null leaves the scene as it
    // opens, as for consent and home.
    std::function<void(Vexo_Menus_Script_Handler*)> open;
    const char* root;   // the screen or dialog
    const char* title;  // a yellow title on it
};

// Test parameters are indices into this table, so a new row is picked up without touching the
// instantiation. Names must be unique and made of letters, digits or underscores, since they
// become part of the test names.
const Shot shots[] = {
    {"consent", 0, nullptr, "/Canvas/TermsPanel", "/Canvas/TermsPanel/Panel/Title"},
    {"home", 1, nullptr, "/Canvas/Home", "/Canvas/Home/Logo/Title"},
    {"mode", 1, [](auto* m) { m->playButton(); }, "/Canvas/Mode", "/Canvas/Mode/Title"},
    {"levels", 1,
     [](auto* m) {
         m->playButton();
         m->SinglePlayer_Mode();
     },
     "/Canvas/LevelSelection", "/Canvas/LevelSelection/Title"},
    {"difficulty", 1,
     [](auto* m) {
         m->playButton();
         m->MultiPlayer_Mode();
     },
     "/Canvas/Difficulty", "/Canvas/Difficulty/Title"},
    {"world", 1,
     [](auto* m) {
         m->playButton();
         m->SinglePlayer_Mode();
         m->PlayLevel(1);
     },
     "/Canvas/World", "/Canvas/World/Title"},
    {"vehicle", 1,
     [](auto* m) {
         m->playButton();
         m->SinglePlayer_Mode();
         m->PlayLevel(1);
         m->ForestSelect();
     },
     "/MenuController/VehicleSelection", "/MenuController/VehicleSelection/Title"},
    {"settings", 1, [](auto* m) { m->settingsDialoug(true); }, "/Dialogs/SettingsDialog",
     "/Dialogs/SettingsDialog/Panel/Title"},
    {"rate", 1, [](auto* m) { m->RateUsDialgueActive(); }, "/Dialogs/RateDialog", "/Dialogs/RateDialog/Panel/Title"},
    {"quit", 1, [](auto* m) { m->quitDialogObj->set_active(true); }, "/Dialogs/QuitDialog",
     "/Dialogs/QuitDialog/Panel/Title"},
    {"loading", 1, [](auto* m) { m->GamePlaySceneLoad(); }, "/Loading/Screen", "/Loading/Screen/Label"},
};

struct MenuPicture : test::MenuSceneTest, ::testing::WithParamInterface<std::tuple<int, Size>> {
    eng::PixelImage img;
    int W = 0, H = 0;

    // Clamping lets a rect that hangs slightly over the edge read the border pixel instead of
    // memory outside the image. Pixels are four bytes each, row by row: at W = 1280, x = 10 and y
    // = 2 start at byte (2 * 1280 + 10) * 4 = 10280. W, H and img must be filled first.
    const std::uint8_t* px(int x, int y) const {
        x = std::clamp(x, 0, W - 1), y = std::clamp(y, 0, H - 1);
        return &img.rgba[std::size_t(y * W + x) * 4];
    }
    eng::Rect rect_of(const eng::GameObject& o) { return rt.service<eng::UiInput>().screen_rect_of(o); }
};

// Half a pixel of slack absorbs rounding in the layout: on a 1280 wide window a right edge at
// 1280.4 passes and one at 1280.6 fails.
bool inside(const eng::Rect& r, int w, int h) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= float(w) + 0.5f && r.y + r.height <= float(h) + 0.5f;
}
// Rects have to share more than one pixel on both axes to count. With a spanning 0 to 100, a
// neighbour starting at 99 only touches it, while one starting at 98 overlaps.
bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x + 1 < b.x + b.width && b.x + 1 < a.x + a.width && a.y + 1 < b.y + b.height && b.y + 1 < a.y + a.height;
}

TEST_P(MenuPicture, ScreenDrawsItsTitleAndButtonsWhereTheyBelong) {
    const Shot& shot = shots[std::get<0>(GetParam())];
    W = std::get<1>(GetParam()).w, H = std::get<1>(GetParam()).h;
    eng::Screen::set_size({float(W), float(H)});
    // Set before the load so that the menu starts up with three levels open.
    eng::Prefs::set_int("Levels Unlocked", 3);
    load(shot.scene);
    rt.frame(dt);
    if (shot.scene == 1) {
        seconds(2.2);  // past the start's loading overlay
        // The handler belongs to the menu scene, so the consent row must not get here.
        if (shot.open) shot.open(msh());
    }
    rt.frame(dt);
    std::string why;
    // A machine that cannot render skips the whole case, including the rect checks further down.
    if (!eng::render_to_image(rt, W, H, img, why)) GTEST_SKIP() << "cannot draw offscreen: " << why;
    if (const char* dir = std::getenv("BIKERACE_KEEP_PICTURES"))
        eng::write_png(
            std::string(dir) + "/menu_" + shot.name + "_" + std::to_string(W) + "x" + std::to_string(H) + ".png", img,
            why);

    eng::GameObject* root = at(shot.root);
    ASSERT_TRUE(root && root->active_in_hierarchy());

    // The title's yellow letters.
    eng::Rect t = rect_of(*at(shot.title));
    EXPECT_TRUE(inside(t, W, H)) << "title off the window";
    int yellow = 0;
    for (int y = int(t.y); y < int(t.y + t.height); ++y)
        for (int x = int(t.x); x < int(t.x + t.width); ++x) {
            const std::uint8_t* p = px(x, y);
            // Adds 1 for a pixel strong in red and green but weak in blue: (255, 210, 40) counts,
            // while white fails on its blue channel.
            yellow += p[0] > 200 && p[1] > 150 && p[2] < 90;
        }
    // The bar grows with the window: more than 160 pixels at 1280 wide, more than 100 at 800.
    EXPECT_GT(yellow, W / 8) << "the title is drawn";

    // Buttons: on the window, apart, and drawn in their colour below the label.
    std::vector<eng::Button*> buttons;
    // Held in a std::function because the lambda calls itself by name. An inactive object ends the
    // descent, so buttons on hidden panels are not collected.
    std::function<void(eng::GameObject&)> walk = [&](eng::GameObject& o) {
        if (!o.active_in_hierarchy()) return;
        if (o.name() == "Content") return;  // the level list runs past its viewport by design
        // Buttons that cannot be clicked are left out of the position, overlap and colour checks
        // alike.
        if (auto* b = o.get_component<eng::Button>(); b && b->can_click()) buttons.push_back(b);
        for (auto& c : o.children()) walk(*c);
    };
    walk(*root);
    // Only the loading screen may have no buttons; the loop below then does nothing.
    ASSERT_FALSE(buttons.empty() && std::string(shot.name) != "loading") << "a screen with no buttons";
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        eng::GameObject& o = buttons[i]->game_object();
        eng::Rect r = rect_of(o);
        EXPECT_TRUE(inside(r, W, H)) << o.path() << " is off the window";
        // Comparing with earlier buttons only tests each pair once: button 2 meets 0 and 1.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(overlap(r, rect_of(buttons[j]->game_object())))
                << o.path() << " covers " << buttons[j]->game_object().path();
        auto* face = o.get_component<eng::Image>();
        // Other faces have passed the position checks by now; only the plain button sprite is
        // expected to show its tint directly.
        if (!face || face->sprite != "button") continue;
        // Four fifths of the way down misses the label: a button at y = 100 with height 50 is
        // sampled at y = 140.
        const std::uint8_t* p = px(int(r.x + r.width * 0.5f), int(r.y + r.height * 0.8f));
        const float want[] = {face->color.r, face->color.g, face->color.b};
        // Tints run from 0 to 1 and pixels from 0 to 255, so a tint of 0.5 wants 127.5 and accepts
        // 68 to 187.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], want[k] * 255, 60) << o.path() << " channel " << k;
    }
}

// Builds names such as home_1280x720, which tell the two sizes of one screen apart.
std::string shot_name(const ::testing::TestParamInfo<std::tuple<int, Size>>& info) {
    auto [i, s] = info.param;
    return std::string(shots[i].name) + "_" + std::to_string(s.w) + "x" + std::to_string(s.h);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuPicture,
                         ::testing::Combine(::testing::Range(0, int(std::size(shots))),
                                            ::testing::Values(Size{1280, 720}, Size{800, 480})),
                         shot_name);

}  // namespace
