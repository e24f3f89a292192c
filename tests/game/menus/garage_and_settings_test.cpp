// The garage and the settings on the game's own menu scene: the showcase drawn
// in 3D under the garage's controls and lit by the menu's forest sun, a drag
// turning it, the opponent screen, and quality and volumes kept across runs.
// BIKERACE_KEEP_PICTURES=DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/audio/audio_listener.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/scene/light.hpp"
#include "engine/scene/render_settings.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/ui_input.hpp"
#include "game/garage/Vexo_Vehicle_Selection.hpp"
#include "tests/game/menus/menu_scene_fixture.hpp"

namespace {

// Channels are the picture's bytes as floats, 0 to 255, so sum() runs from 0 to 765 and a limit
// written as 3 * 60 means an average of 60 a channel.
struct Rgb {
    float r, g, b;
    float sum() const { return r + g + b; }
};

// Each check follows one path: draw() fills img, rect_of() gives a control's place on the screen,
// and pixel() reads the colour there. W and H therefore have to match both the screen size and the
// last picture drawn.
struct GarageOnMenu : test::MenuSceneTest {
    eng::PixelImage img;
    std::string why;
    int W = 1280, H = 720;

    // Finds the button by the method it calls, so no pointer position is needed, then runs one
    // frame for the press to take effect. ASSERT_TRUE leaves just this helper, which is why it
    // returns void.
    void press(const std::string& method, std::optional<eng::MethodArg> arg = {}) {
        auto result = rt.service<eng::UiInput>().press_button_calling(method, arg ? &*arg : nullptr);
        ASSERT_TRUE(result.handled) << method;
        rt.frame(dt);
    }
    // The garage as a player reaches it: a time race on level 1 in the forest.
    void open_garage() {
        open_menu();
        // The loading screen covers the menu for its first two seconds, so the presses start after
        // it has gone.
        seconds(2.2);
        press("playButton");
        press("SinglePlayer_Mode");
        press("PlayLevel", 1);
        press("ForestSelect");
        seconds(0.5);  // the bars fill
    }
    // Returns false when no picture could be made, with the reason in `why`. Tests skip when their
    // first draw fails and treat a later failure as an error, since drawing has worked by then.
    // The result of saving the PNG is ignored, so a bad folder fails no test.
    bool draw(const std::string& name) {
        if (!eng::render_to_image(rt, W, H, img, why)) return false;
        if (const char* dir = std::getenv("BIKERACE_KEEP_PICTURES"))
            eng::write_png(std::string(dir) + "/" + name + "_" + std::to_string(W) + "x" + std::to_string(H) + ".png",
                           img, why);
        return true;
    }
    eng::Rect rect_of(const std::string& path) { return rt.service<eng::UiInput>().screen_rect_of(*at(path)); }
    Rgb pixel(int x, int y) const {
        // Points outside the picture read the nearest edge pixel instead of running past the
        // buffer.
        x = std::clamp(x, 0, W - 1), y = std::clamp(y, 0, H - 1);
        // Rows lie one after another with four bytes a pixel: at W = 1280 the point (10, 2) is
        // pixel 2570, starting at byte 10280. The fourth byte is left out.
        const std::uint8_t* p = &img.rgba[std::size_t(y * W + x) * 4];
        return {float(p[0]), float(p[1]), float(p[2])};
    }
    // fx and fy are fractions of the control's width and height, so one probe point serves both
    // window sizes.
    Rgb at_rect(const std::string& path, float fx, float fy) {
        eng::Rect r = rect_of(path);
        return pixel(int(r.x + r.width * fx), int(r.y + r.height * fy));
    }
    // Pixels of the middle of the window (between the stats and the right arrow)
    // that are neither sky nor the 2D panels: the tyres and frame of the bike.
    int dark_in_middle() const {
        int n = 0;
        // Scans the middle fifth of the width and the middle half of the height. At 1280x720 that
        // is 256 x 360 = 92,160 pixels, and the tests' limit of W * H / 200 = 4,608 asks for more
        // than 5% of them to be dark.
        for (int y = H / 4; y < H * 3 / 4; ++y)
            for (int x = W * 2 / 5; x < W * 3 / 5; ++x) n += pixel(x, y).sum() < 3 * 60;
        return n;
    }
    static float heading(const eng::GameObject& o) {
        float y = o.transform().euler_angles().y;
        // Brings an angle such as 348 to -12, so the difference between two headings stays small
        // when a turn crosses zero.
        return y > 180 ? y - 360 : y;
    }
};

// Adds the window size as a parameter, so each TEST_P below runs once per size.
struct GaragePictureSize : GarageOnMenu, ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(GaragePictureSize, TheBikeTurnsUpIn3DUnderAnUnlockedThenALockedPanelThenTheOpponent) {
    std::tie(W, H) = GetParam();
    eng::Screen::set_size({float(W), float(H)});
    // Less than the 4,000 expected further down as the next bike's price.
    eng::Prefs::set_int("XP", 2500);
    open_garage();
    if (!draw("garage_unlocked")) GTEST_SKIP() << "cannot draw offscreen: " << why;
    EXPECT_GT(dark_in_middle(), W * H / 200) << "the showcase bike is drawn behind the controls";
    Rgb select = at_rect("/MenuController/VehicleSelection/Select", 0.5f, 0.7f);
    EXPECT_GT(select.g, select.r + 60) << "the green select button is over the 3D";
    EXPECT_FALSE(on("/MenuController/VehicleSelection/Locked"));

    press("OnNextButton");
    seconds(0.5);
    ASSERT_TRUE(draw("garage_locked")) << why;
    EXPECT_GT(dark_in_middle(), W * H / 200) << "the next bike is on the turntable";
    Rgb panel = at_rect("/MenuController/VehicleSelection/Locked", 0.95f, 0.2f);
    EXPECT_LT(panel.sum(), 3 * 90) << "the dark locked panel is up";
    EXPECT_EQ(at("/MenuController/VehicleSelection/Locked/Price")->get_component<eng::Text>()->text, "4,000");
    // The turntable shows one bike at a time: the new one is on and the first is off.
    EXPECT_TRUE(on("/MenuController/Showcase/Turntable/Bike_1"));
    EXPECT_FALSE(on("/MenuController/Showcase/Turntable/Bike_0"));

    // The opponent race: its screen over everything, the race only after 4 s.
    eng::Prefs::set_int(Game_Constant_Script::ModePref, 1);
    // Goes back to the first bike, the one without the locked panel, before selecting.
    press("OnBackButton");
    press("SelectButton");
    seconds(0.5);
    ASSERT_TRUE(draw("garage_opponent")) << why;
    Rgb portrait = at_rect("/MenuController/OpponentScreen/Picture", 0.5f, 0.1f);
    EXPECT_GT(portrait.sum(), 3 * 100) << "a portrait's sky, not the dark backdrop";
    EXPECT_FALSE(on("/MenuController/VehicleSelection"));
    EXPECT_FALSE(on("/MenuController/Showcase"));
    // With the half second above this makes about 3.8 s, just short of the 4 s; the next half
    // second passes it.
    seconds(3.3);
    EXPECT_EQ(eng::Scenes::active_name(), "Main_Menu");
    EXPECT_FALSE(on("/Loading/Screen"));
    seconds(0.5);
    EXPECT_EQ(eng::Scenes::active_name(), "main_scene") << "the race loads at 4 s";
}

TEST_P(GaragePictureSize, SettingsShowTheChosenQualityAndTheVolumes) {
    std::tie(W, H) = GetParam();
    eng::Screen::set_size({float(W), float(H)});
    // Only the sound volume is stored; the music volume is left unset and is expected to show as
    // full.
    eng::Prefs::set_float("savedVolume", 0.25f);
    eng::Prefs::set_int("Quality", 4);
    open_menu();
    seconds(2.2);
    press("settingsDialoug", eng::MethodArg(true));
    if (!draw("settings")) GTEST_SKIP() << "cannot draw offscreen: " << why;
    const std::string panel = "/Dialogs/SettingsDialog/Panel/";
    Rgb high = at_rect(panel + "HighButton/Marker", 0.5f, 0.15f);
    EXPECT_GT(high.r, 200) << "the high marker's yellow";
    EXPECT_LT(high.b, 90);
    EXPECT_FALSE(on(panel + "MediumButton/Marker"));
    // The sound slider's orange fill stops a quarter of the way; the music one is full.
    const std::string sound = panel + "VolumeSliderRow/VolumeSlider", music = panel + "MusicSliderRow/MusicSlider";
    // The probes lie on both sides of the stored 0.25: 12% along is inside the fill, 60% is past
    // it. Orange is told from the track by how far red exceeds blue.
    Rgb sound_in = at_rect(sound, 0.12f, 0.5f), sound_out = at_rect(sound, 0.6f, 0.5f);
    Rgb music_out = at_rect(music, 0.6f, 0.5f);
    EXPECT_GT(sound_in.r, sound_in.b + 100) << "filled";
    EXPECT_LT(sound_out.r, sound_out.b + 40) << "the track past the value";
    EXPECT_GT(music_out.r, music_out.b + 100);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GaragePictureSize, ::testing::Values(std::pair{1280, 720}, std::pair{800, 480}),
                         [](const auto& info) {
                             // Gives test names such as 1280x720, using only characters that gtest
                             // accepts in a name.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The world the last race left its look in does not light the garage.
TEST_F(GarageOnMenu, TheShowcaseHasTheForestSunWhateverRaceCameBefore) {
    // These settings are static, so a desert look set before the menu loads stands in for an
    // earlier race.
    eng::RenderSettings::set_skybox("Sky_Desert");
    eng::RenderSettings::set_fog_color({0.94f, 0.8f, 0.6f, 1});
    open_menu();
    ASSERT_NE(eng::RenderSettings::sun(), nullptr);
    EXPECT_EQ(&eng::RenderSettings::sun()->game_object(), at("/ShowcaseLight"));
    EXPECT_EQ(eng::RenderSettings::skybox(), "Sky_Forest");
    // 0xb2 / 255 is about 0.698, well away from the 0.94 set above.
    EXPECT_NEAR(eng::RenderSettings::fog_color().r, 0xb2 / 255.0f, 1e-3);
}

TEST_F(GarageOnMenu, ADragAcrossTheGarageTurnsTheTurntable) {
    open_garage();
    eng::GameObject& table = *at("/MenuController/Showcase/Turntable");
    const float before = heading(table);
    // The first frame with the pointer down only marks where the drag starts; the six moves of 10
    // px that follow do the turning.
    rt.input().set_pointer({640, 300}, true);
    rt.frame(dt);
    for (int x = 650; x <= 700; x += 10) {
        rt.input().set_pointer({float(x), 300}, true);
        rt.frame(dt);
    }
    rt.input().set_pointer({700, 300}, false);
    rt.frame(dt);
    // 60 px to the right at 0.2 degrees a pixel.
    EXPECT_NEAR(heading(table) - before, -12, 0.05);
    EXPECT_TRUE(on("/MenuController/VehicleSelection")) << "a drag is no click";
}

// Two runs of the game on one data folder.
TEST(SettingsAcrossRuns, QualityAndBothVolumesComeBack) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bikerace-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Each call builds a new runtime and a new store on the same folder, so what the second run
    // finds has come through the files.
    auto run = [&](const std::function<void(eng::Runtime&)>& body) {
        eng::Runtime rt;
        eng::Store store{eng::Store::Options{.dir = dir}};
        eng::Store::set_current(&store);
        eng::set_content_roots({BIKERACE_SOURCE_DIR "/content"});
        eng::install_scene_file_loader(rt);
        rt.set_build_list({{"Main_Menu", "scenes/Main_Menu.json", {}}});
        rt.memory_override_mb() = 8000;
        std::string error;
        ASSERT_TRUE(rt.load_scene_now(0, &error)) << error;
        rt.frames(int(2.2 / test::MenuSceneTest::dt), test::MenuSceneTest::dt);
        body(rt);
        // The store is local to this lambda, so the current pointer is cleared before the store is
        // destroyed.
        eng::Store::set_current(nullptr);
    };
    const std::string panel = "/Dialogs/SettingsDialog/Panel/";
    auto find = [](const std::string& path) { return eng::Runtime::current().active_scene().find_path(path); };
    run([&](eng::Runtime& rt) {
        auto& ui = rt.service<eng::UiInput>();
        eng::MethodArg open(true), high(4);
        ASSERT_TRUE(ui.press_button_calling("settingsDialoug", &open).handled);
        rt.frame(test::MenuSceneTest::dt);
        ASSERT_TRUE(ui.press_button_calling("changeQuality_Settings", &high).handled);
        rt.frame(test::MenuSceneTest::dt);
        // Drag each slider's handle from its right end to a point along it.
        for (auto [row, t] : {std::pair{"VolumeSliderRow/VolumeSlider", 0.3f}, {"MusicSliderRow/MusicSlider", 0.6f}}) {
            eng::Rect r = ui.screen_rect_of(*find(panel + row));
            const float y = r.y + r.height / 2;
            // Press, move and release each get their own frame, so the input sees a drag. On a
            // slider 200 px wide, t = 0.3 lets go 60 px from its left end.
            rt.input().set_pointer({r.x + r.width - 2, y}, true);
            rt.frame(test::MenuSceneTest::dt);
            rt.input().set_pointer({r.x + r.width * t, y}, true);
            rt.frame(test::MenuSceneTest::dt);
            rt.input().set_pointer({r.x + r.width * t, y}, false);
            rt.frame(test::MenuSceneTest::dt);
        }
        EXPECT_NEAR(eng::AudioListener::volume(), 0.3f, 0.02f);
        EXPECT_EQ(eng::QualitySettings::quality_level(), 2);
    });
    run([&](eng::Runtime&) {
        // The first start of a menu (medium) would be level 1 without anti-aliasing.
        EXPECT_EQ(eng::Prefs::get_int("Quality", 0), 4);
        EXPECT_EQ(eng::QualitySettings::quality_level(), 2);
        EXPECT_EQ(eng::QualitySettings::anti_aliasing(), 1);
        // The settings dialog is not opened in this run, so the marker's own flag is read, which
        // does not depend on its parents.
        EXPECT_TRUE(find(panel + "HighButton/Marker")->active_self());
        EXPECT_FALSE(find(panel + "MediumButton/Marker")->active_self());
        EXPECT_NEAR(find(panel + "VolumeSliderRow/VolumeSlider")->get_component<eng::Slider>()->value, 0.3f, 0.02f);
        EXPECT_NEAR(find(panel + "MusicSliderRow/MusicSlider")->get_component<eng::Slider>()->value, 0.6f, 0.02f);
        // The sound volume acts on the listener, the music volume on the manager's first source.
        EXPECT_NEAR(eng::AudioListener::volume(), 0.3f, 0.02f);
        EXPECT_NEAR(Vexo_Sound_Manager_Script::get()->source(0)->volume, 0.6f, 0.02f);
    });
    std::filesystem::remove_all(dir);
}

}  // namespace
