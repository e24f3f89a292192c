#pragma once
// Shared by the race-ending tests: a race under way, contacts and crossings handed
// straight to the components, and frame counts in real time. Each suite runs on the
// compact fixture and on the game's own scene, so objects are found through the
// controller's fields and the components they carry, never by a scene's paths.
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/physics/collider.hpp"
#include "engine/physics/physics_testing.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/game_state/stored_keys.hpp"
#include "game/gameplay/Enemy_Hit_Script.hpp"
#include "game/gameplay/Game_Finish_Line_Script.hpp"
#include "game/gameplay/Game_Level_fail_Triger.hpp"
#include "game/gameplay/Vexo_Player_Hit_Script.hpp"
#include "tests/game/gameplay/gameplay_fixture.hpp"

namespace test {

enum class SceneKind { fixture, main_scene };

inline std::string scene_name(const ::testing::TestParamInfo<SceneKind>& info) {
    return info.param == SceneKind::fixture ? "Fixture" : "MainScene";
}
inline void PrintTo(SceneKind k, std::ostream* os) { *os << (k == SceneKind::fixture ? "fixture" : "main_scene"); }

// A missing object ends the test with a message (gtest reports the exception) instead of a crash.
template <class T>
T& must(T* p, const std::string& what) {
    if (!p) throw std::runtime_error("the scene has no " + what);
    return *p;
}

struct RaceTest : GameplayTest, ::testing::WithParamInterface<SceneKind> {
    using GC = Game_Constant_Script;

    void SetUp() override {
        GameplayTest::SetUp();
        if (GetParam() == SceneKind::main_scene) use_main_scene();
    }

    // The countdown is over and the player drives.
    void race(const std::map<std::string, int>& stored = {}) {
        load(stored);
        seconds(4.2);
        ASSERT_TRUE(c().bikeAnimController);
        audio().clear();
    }
    // Real-time frames: the fixed headless delta is unscaled.
    void frames(int n) { rt.frames(n, dt); }

    static Vexo_Gameplay_Script_Handler& c() { return must(gsh(), "gameplay controller"); }
    static Vexo_Level_View_Model_Handler& level() { return must(c().returnCurrentLevelViewModel(), "current level"); }
    static eng::GameObject& player() { return must(c().Player.get(), "player vehicle"); }
    static Vexo_Time_Script& timer() { return must(c().level_timer(), "level timer"); }
    template <class T>
    static T& in_level(const char* what) {
        return must(level().game_object().get_component_in_children<T>(), std::string(what) + " in the level");
    }
    // The collider of a vehicle's body: the one whose object carries the vehicle's tag.
    static eng::Collider& body_collider(eng::GameObject& vehicle, const char* tag) {
        std::vector<eng::Collider*> all;
        vehicle.get_components_in_children(all, true);
        for (eng::Collider* col : all)
            if (col->game_object().tag() == tag) return *col;
        return must<eng::Collider>(nullptr, std::string("collider tagged ") + tag + " on " + vehicle.path());
    }
    static eng::Collider& player_collider() { return body_collider(player(), "Player"); }
    static eng::GameObject& opponent() { return in_level<Enemy_Hit_Script>("opponent").game_object(); }
    static eng::Collider& opponent_collider() { return body_collider(opponent(), "Enemy"); }
    static eng::GameObject& opponent_bar() {
        return must(in_level<Enemy_Hit_Script>("opponent").health.get(), "opponent health bar");
    }
    static eng::Collider& finish() {
        return must(in_level<Game_Finish_Line_Script>("finish line").game_object().get_component<eng::Collider>(),
                    "finish line collider");
    }
    static eng::Collider& fail_zone() {
        return must(in_level<Game_Level_fail_Triger>("fail zone").game_object().get_component<eng::Collider>(),
                    "fail zone collider");
    }
    static eng::GameObject& wreck_effect() {
        const auto& kids = player().children();
        const std::size_t k = Vexo_Player_Hit_Script::wreck_effect_child;
        if (kids.size() <= k) return must<eng::GameObject>(nullptr, "wreck effect on the vehicle");
        return *kids[k];
    }
    static bool controls_shown() { return c().rccControls && c().rccControls->active_in_hierarchy(); }
    static void cross(eng::Collider& who) { eng::physics_test::inject_trigger_enter(finish(), who); }
    static bool kinematic() { return must(player().get_component<eng::Rigidbody>(), "player body").is_kinematic; }
    static bool failed_with(const eng::Ref<eng::GameObject>& reason) { return shown(c().level_fail) && shown(reason); }
};

}  // namespace test
