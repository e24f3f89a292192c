#pragma once
// The game's own start-up and menu scenes, loaded from content/ with the game's
// build order, on a fresh in-memory store per test.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/scene.hpp"
#include "engine/data/prefs.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/data/store.hpp"
#include "game/audio/Vexo_Sound_Manager_Script.hpp"
#include "game/game_state/Game_Constant_Script.hpp"
#include "game/menus/Vexo_Menus_Script_Handler.hpp"
#include "kits/ads/ads_client.hpp"

namespace test {

struct MenuSceneTest : ::testing::Test {
    static constexpr double dt = 1.0 / 60;
    static constexpr int levels = 12;  // level buttons of the menu, one per level of the gameplay scene
    eng::Runtime rt;
    eng::Store store{eng::Store::Options{}};

    void SetUp() override {
        eng::set_content_roots({BIKERACE_SOURCE_DIR "/content"});
        eng::Store::set_current(&store);
        eng::install_scene_file_loader(rt);
        rt.set_build_list({{"Startup", "scenes/Startup.json", {}},
                           {"Main_Menu", "scenes/Main_Menu.json", {}},
                           {"main_scene", "scenes/main_scene.json", {}}});
        rt.memory_override_mb() = 8000;
    }
    void TearDown() override { eng::Store::set_current(nullptr); }

    void load(int index) {
        std::string error;
        ASSERT_TRUE(rt.load_scene_now(index, &error)) << error;
    }
    // The menu scene with its first frame run (creation and start).
    void open_menu() {
        load(1);
        rt.frame(dt);
        ASSERT_NE(msh(), nullptr);
    }
    void seconds(double s) { rt.frames(int(s / dt + 0.5), dt); }

    static Vexo_Menus_Script_Handler* msh() { return Vexo_Menus_Script_Handler::msh.get(); }
    static eng::GameObject* at(const std::string& path) {
        eng::GameObject* o = eng::Runtime::current().active_scene().find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    static bool on(const std::string& path) {
        eng::GameObject* o = at(path);
        return o && o->active_self();
    }
    static bool lock_on(int level) {
        return on("/Canvas/LevelSelection/Viewport/Content/Level" + std::to_string(level) + "/Lock");
    }

    // The menu's screens that are switched on, by name.
    // The garage's screen and showcase live on the menu controller's object.
    static std::string screen_path(const std::string& name) {
        if (name == "VehicleSelection") return "/MenuController/VehicleSelection";
        if (name == "Garage") return "/MenuController/Showcase";
        return "/Canvas/" + name;
    }
    static constexpr const char* screen_names[] = {
        "Home", "Mode", "LevelSelection", "Difficulty", "World", "VehicleSelection", "Garage"};
    static std::vector<std::string> screens_on() {
        std::vector<std::string> out;
        for (const char* s : screen_names)
            if (on(screen_path(s))) out.push_back(s);
        return out;
    }

    // Sounds started since the last clear, by clip name.
    static eng::NullAudioBackend& audio() { return *eng::AudioMixer::get().recorder(); }
    static int started(const std::string& clip) {
        int n = 0;
        for (auto& c : audio().clips_started()) n += c == clip;
        return n;
    }
    static std::vector<std::string> ad_ops() {
        std::vector<std::string> out;
        for (auto& c : eng::AdsClient::get().calls()) out.push_back(c.op + ":" + c.slot);
        return out;
    }
    // The interstitial calls among them (banners come and go with their screens).
    static std::vector<std::string> interstitials() {
        std::vector<std::string> out;
        for (auto& op : ad_ops())
            if (op.find("Interstitial") != std::string::npos) out.push_back(op);
        return out;
    }
    static int prefs(const std::string& key) { return eng::Prefs::get_int(key, -99); }
};

}  // namespace test
