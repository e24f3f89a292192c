#pragma once
// The gameplay scene fixture: a controller, eleven levels from one level prefab
// (level 2 opens with a cut-scene, level 3 has no civilians), two player bikes
// with riders, the HUD and result dialogs, and the game's sound manager.
// Stored values are set before the scene loads, as the menu would leave them.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/time.hpp"
#include "engine/data/prefs.hpp"
#include "engine/data/scene_file.hpp"
#include "game/audio/Vexo_Sound_Manager_Script.hpp"
#include "game/game_state/Game_Constant_Script.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/Vexo_Level_View_Model_Handler.hpp"
#include "game/gameplay/Vexo_Time_Script.hpp"

namespace test {

struct GameplayTest : ::testing::Test {
    static constexpr double dt = 1.0 / 60;
    eng::Runtime rt;
    eng::Store store{eng::Store::Options{}};

    void SetUp() override {
        eng::set_content_roots({BIKERACE_SOURCE_DIR "/tests/game/gameplay/fixture", BIKERACE_SOURCE_DIR "/content"});
        eng::Store::set_current(&store);
        eng::install_scene_file_loader(rt);
        rt.set_build_list({{"main_scene", "scenes/gameplay_test.json", {}}});
        rt.memory_override_mb() = 8000;
    }
    void TearDown() override { eng::Store::set_current(nullptr); }
    // Plays the game's own generated scene instead of the fixture.
    void use_main_scene() {
        eng::set_content_roots({BIKERACE_SOURCE_DIR "/content"});
        rt.set_build_list({{"main_scene", "scenes/main_scene.json", {}}});
    }

    // Loads the gameplay scene with these stored ints (key -> value).
    void load(const std::map<std::string, int>& stored = {}) {
        for (auto& [key, value] : stored) eng::Prefs::set_int(key, value);
        std::string error;
        ASSERT_TRUE(rt.load_scene_now(0, &error)) << error;
        ASSERT_TRUE(gsh());
    }
    // Loads the fixture after `edit` changed its JSON (a scene wired differently).
    void load_edited(const std::function<void(eng::Json&)>& edit, const std::map<std::string, int>& stored = {}) {
        std::ifstream in(eng::content_path("scenes/gameplay_test.json"));
        eng::Json doc = eng::Json::parse(in);
        edit(doc);
        rt.set_build_list({{"main_scene", "", [doc](eng::Scene& s, std::string& e) {
                                return eng::load_scene_json(doc, "edited gameplay_test.json", s, e);
                            }}});
        load(stored);
    }
    // The fixture's object entry at this path of names ("HUD", "TimeBar").
    static eng::Json& entry(eng::Json& doc, std::initializer_list<const char*> names) {
        eng::Json* list = &doc["objects"];
        eng::Json* found = nullptr;
        for (const char* name : names) {
            if (found) list = &(*found)["children"];
            found = nullptr;
            for (auto& o : *list)
                if (o.value("name", "") == name) found = &o;
            if (!found) throw std::runtime_error(std::string("fixture has no ") + name);
        }
        return *found;
    }
    static eng::Json& controller_fields(eng::Json& doc) { return entry(doc, {"GameplayController"})["components"][0]; }
    void seconds(double s) { rt.frames(int(s / dt + 0.5), dt); }

    static Vexo_Gameplay_Script_Handler& c() { return *Vexo_Gameplay_Script_Handler::gsh; }
    static Vexo_Gameplay_Script_Handler* gsh() { return Vexo_Gameplay_Script_Handler::gsh.get(); }
    static eng::GameObject* at(const std::string& path) {
        eng::GameObject* o = eng::Runtime::current().active_scene().find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    static bool shown(const std::string& path) {
        eng::GameObject* o = at(path);
        return o && o->active_in_hierarchy();
    }
    // An object the scene wired into a field: a missing one fails the test, not the run.
    static bool shown(const eng::Ref<eng::GameObject>& o) {
        EXPECT_TRUE(o) << "an unwired object";
        return o && o->active_in_hierarchy();
    }
    static bool active_self(const eng::Ref<eng::GameObject>& o) {
        EXPECT_TRUE(o) << "an unwired object";
        return o && o->active_self();
    }
    static Vexo_Time_Script& timer() { return *c().level_timer(); }
    static Vexo_Level_View_Model_Handler& level() { return *c().returnCurrentLevelViewModel(); }
    static eng::NullAudioBackend& audio() { return *eng::AudioMixer::get().recorder(); }
    static std::vector<std::string> effects() { return audio().clips_started("/SoundManager/Effects"); }
    static std::vector<std::string> results() { return audio().clips_started("/SoundManager/Result"); }
    static int count(const std::vector<std::string>& clips, const std::string& clip) {
        return int(std::count(clips.begin(), clips.end(), clip));
    }
    eng::RecordingHost& host() { return *rt.recording_host(); }
};

}  // namespace test
