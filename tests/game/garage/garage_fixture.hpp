/*
 * Builds a small menu scene around the garage prefab and gives the tests short ways to run time,
 * reach the garage and read what it did. SetUp makes a fresh store current; load writes the stored
 * ints, then builds the scene; open_garage switches the garage on, and must come after load
 * because the accessors dereference the objects they find by path. No race is really loaded:
 * GarageTestMenu only counts the requests and notes their time.
 */
#pragma once
// The garage prefab on a menu object, with a stand-in for the menu controller
// (it records the race loads), a home screen and the game's sound manager.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/time.hpp"
#include "engine/data/prefs.hpp"
#include "engine/data/scene_file.hpp"
#include "game/audio/Vexo_Sound_Manager_Script.hpp"
#include "game/garage/Vexo_Vehicle_Selection.hpp"
#include "game/garage/menu_side.hpp"

namespace test {

// What the menu controller will be to the garage.
class GarageTestMenu : public eng::Component, public garage::MenuSide {
public:
    eng::Ref<eng::GameObject> vehicleSelection, garage;
    int loads = 0;
    // Stays -1 until the first request, so that a request at time 0 can be told from none. A later
    // one overwrites it.
    double loaded_at = -1;
    void GamePlaySceneLoad() override;
    eng::GameObject* vehicle_selection_screen() const override { return vehicleSelection.get(); }
    eng::GameObject* garage_display() const override { return garage.get(); }
};
inline void GarageTestMenu::GamePlaySceneLoad() {
    ++loads;
    loaded_at = eng::Time::time();
}

// The menu must stay third in the list, because load strips its components through objects[2]. The
// paths start with /Menu because the prefab is renamed there.
inline const char* garage_scene = R"({"objects": [
    {"prefab": "prefabs/sound_manager.json"},
    {"name": "Home", "active": false},
    {"prefab": "prefabs/garage.json", "name": "Menu",
     "components": [{"type": "GarageTestMenu", "vehicleSelection": "/Menu/VehicleSelection", "garage": "/Menu/Showcase"}],
     "overrides": {"": {"components": {"Vexo_Vehicle_Selection": {"main_menu_screen": "/Home"}}}}}
]})";

struct GarageTest : ::testing::Test {
    static constexpr double dt = 1.0 / 60;
    eng::Runtime rt;
    eng::Store store{eng::Store::Options{}};

    void SetUp() override {
        eng::set_content_root(BIKERACE_SOURCE_DIR "/content");
        eng::Store::set_current(&store);
    }
    // The store dies with the fixture, so the global pointer to it is cleared first.
    void TearDown() override { eng::Store::set_current(nullptr); }

    // Loads the menu with these stored ints, as earlier runs left them.
    void load(const std::map<std::string, int>& stored = {}, bool with_menu = true) {
        // Stored before the scene is built, since components may act on these values as soon as
        // they are created.
        for (auto& [key, value] : stored) eng::Prefs::set_int(key, value);
        eng::Json doc = eng::Json::parse(garage_scene);
        if (!with_menu) doc["objects"][2].erase("components");
        rt.set_build_list({{"menu", "", [doc](eng::Scene& s, std::string& e) {
                                return eng::load_scene_json(doc, "garage fixture", s, e);
                            }}});
        std::string error;
        ASSERT_TRUE(rt.load_scene_now(0, &error)) << error;
    }
    // What the menu's VehicleSelection does: the garage goes live with its screens.
    void open_garage() {
        g().set_enabled(true);
        g().truckselection->set_active(true);
        g().garage->set_active(true);
    }
    // Adding 0.5 rounds to the nearest whole frame, so a quotient just under 18 for 0.3 s still
    // gives 18 frames instead of 17.
    void seconds(double s) { rt.frames(int(s / dt + 0.5), dt); }

    static eng::GameObject& menu_object() { return *eng::GameObject::find("/Menu"); }
    static Vexo_Vehicle_Selection& g() { return *menu_object().get_component<Vexo_Vehicle_Selection>(); }
    static GarageTestMenu& menu() { return *menu_object().get_component<GarageTestMenu>(); }
    static bool on(const eng::Ref<eng::GameObject>& o) { return o && o->active_self(); }
    static eng::NullAudioBackend& audio() { return *eng::AudioMixer::get().recorder(); }
    static std::vector<std::string> effects() { return audio().clips_started("/SoundManager/Effects"); }
    // Gives an empty string once the effect has stopped. Needs a loaded scene, because the sound
    // manager comes from there.
    static std::string effect_sounding() {
        return audio().sounding(Vexo_Sound_Manager_Script::_instance->source(2)->voice_id());
    }
};

}  // namespace test
