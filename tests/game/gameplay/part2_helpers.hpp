#pragma once
// Shared by the race-ending tests: a race under way, contacts and crossings handed
// straight to the components, and frame counts in real time.
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_testing.hpp"
#include "engine/physics/rigidbody.hpp"
#include "game/game_state/stored_keys.hpp"
#include "tests/game/gameplay/gameplay_fixture.hpp"

namespace test {

struct RaceTest : GameplayTest {
    using GC = Game_Constant_Script;

    // The countdown is over and the player drives.
    void race(const std::map<std::string, int>& stored = {}) {
        load(stored);
        seconds(4.2);
        ASSERT_TRUE(c().bikeAnimController);
        audio().clear();
    }
    // Real-time frames: the fixed headless delta is unscaled.
    void frames(int n) { rt.frames(n, dt); }
    static eng::Collider& player_collider() { return *at(c().Player->path() + "/Body/Collider")->get_component<eng::Collider>(); }
    // The opponent race picks its level at random: look under the level being played.
    static std::string in_level(const char* rest) { return level().game_object().path() + "/" + rest; }
    static eng::Collider& opponent_collider() { return *at(in_level("Opponent/Body/Collider"))->get_component<eng::Collider>(); }
    static eng::Collider& finish() { return *at(in_level("FinishLine"))->get_component<eng::Collider>(); }
    static eng::Collider& fail_zone() { return *at(in_level("FailZone"))->get_component<eng::Collider>(); }
    static bool controls_shown() { return c().rccControls && c().rccControls->active_in_hierarchy(); }
    static void cross(eng::Collider& who) { eng::physics_test::inject_trigger_enter(finish(), who); }
    static bool kinematic() { return c().Player->get_component<eng::Rigidbody>()->is_kinematic; }
    static bool failed_with(const char* reason) { return shown("/LevelFail") && shown(std::string("/LevelFail/") + reason); }
};

}  // namespace test
