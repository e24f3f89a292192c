#pragma once
// The game's own gameplay scene, loaded from content/ the way the menu leaves it:
// the stored choices first, then the scene. A fresh in-memory store per test.
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/prefs.hpp"
#include "engine/data/scene_file.hpp"
#include "engine/data/store.hpp"
#include "game/game_state/Game_Constant_Script.hpp"
#include "game/gameplay/Vexo_Gameplay_Script_Handler.hpp"
#include "game/gameplay/Vexo_Level_View_Model_Handler.hpp"

namespace test {

struct MainSceneTest : ::testing::Test {
    static constexpr double dt = 1.0 / 60;
    eng::Runtime rt;
    eng::Store store{eng::Store::Options{}};

    void SetUp() override {
        eng::set_content_roots({BIKERACE_SOURCE_DIR "/content"});
        eng::Store::set_current(&store);
        eng::install_scene_file_loader(rt);
        rt.set_build_list({{"main_scene", "scenes/main_scene.json", {}}});
        rt.memory_override_mb() = 8000;
    }
    void TearDown() override { eng::Store::set_current(nullptr); }

    // Loads main_scene after storing these ints (key -> value), as the menu would.
    void load(const std::map<std::string, int>& stored = {}, int vehicle = 0) {
        for (auto& [key, value] : stored) eng::Prefs::set_int(key, value);
        Game_Constant_Script::vehicle_no = vehicle;
        std::string error;
        ASSERT_TRUE(rt.load_scene_now(0, &error)) << error;
        ASSERT_NE(gsh(), nullptr);
    }
    void load_level(int level, int mode = 0, int vehicle = 0) {
        load({{Game_Constant_Script::currentLevelpref, level}, {Game_Constant_Script::ModePref, mode}}, vehicle);
    }
    void seconds(double s) { rt.frames(int(s / dt + 0.5), dt); }
    // Reads every level's file into its object the way the controller reads the one it
    // plays, leaving them inactive: for tests of what all the levels hold.
    void load_every_level() {
        eng::GameObject* levels = gsh()->totalLevels_Parent.get();
        for (int n = 1; n < levels->child_count(); ++n) {
            eng::GameObject& lv = *levels->child(n);
            if (!lv.components().empty() || lv.child_count() > 0) continue;
            std::string error;
            ASSERT_TRUE(eng::load_object_file_into(Vexo_Gameplay_Script_Handler::level_file(n), lv, error)) << error;
        }
    }

    static Vexo_Gameplay_Script_Handler* gsh() { return Vexo_Gameplay_Script_Handler::gsh.get(); }
    static Vexo_Level_View_Model_Handler& level() { return *gsh()->returnCurrentLevelViewModel(); }
    static eng::GameObject* at(const std::string& path) {
        return eng::Runtime::current().active_scene().find_path(path);
    }
    // Every object of the scene (or under one object), inactive ones included, parents first.
    static std::vector<eng::GameObject*> all_objects(eng::GameObject* under = nullptr) {
        std::vector<eng::GameObject*> out;
        std::function<void(eng::GameObject&)> walk = [&](eng::GameObject& o) {
            out.push_back(&o);
            for (auto& c : o.children()) walk(*c);
        };
        if (under)
            walk(*under);
        else
            for (auto& r : eng::Runtime::current().active_scene().roots()) walk(*r);
        return out;
    }
    template <class T>
    static std::vector<T*> all_components(eng::GameObject& under) {
        std::vector<T*> out;
        std::function<void(eng::GameObject&)> walk = [&](eng::GameObject& o) {
            for (auto* c : o.get_components<T>()) out.push_back(c);
            for (auto& c : o.children()) walk(*c);
        };
        walk(under);
        return out;
    }
};

}  // namespace test
