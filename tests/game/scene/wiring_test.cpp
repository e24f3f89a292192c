// The game's gameplay scene as the menu opens it: it loads, starts and races
// without a warning, every reference the designer wires is set, every button
// calls a method its target has, and the HUD fits the screen.
#include <set>

#include "engine/core/services.hpp"
#include "engine/data/binding.hpp"
#include "engine/data/registry.hpp"
#include "engine/render/sprites.hpp"
#include "engine/scene/mesh_library.hpp"
#include "engine/scene/mesh_renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/gameplay/Vexo_Time_Script.hpp"
#include "kits/traffic/traffic_spawner.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "tests/game/scene/main_scene_fixture.hpp"

using test::MainSceneTest;
using GC = Game_Constant_Script;

namespace {

// One start of the scene. Levels count from 1, while the vehicle is an index into VehicleNo, so 5
// is the sixth bike.
struct RaceSetup {
    const char* what;
    int level, mode, world, vehicle;
};

// Lines the engine wrote as warnings or errors while `run` ran.
template <class F>
std::vector<std::string> complaints_during(F run) {
    // The lines are collected from stderr, so echo has to be on before `run` starts. Google Test
    // allows one stderr capture at a time, so `run` must not start another.
    eng::Log::set_echo(true);
    testing::internal::CaptureStderr();
    run();
    std::string err = testing::internal::GetCapturedStderr();
    std::vector<std::string> out;
    std::size_t at = 0;
    // Splits the text at newlines. A last line without one is kept: the find returns npos, the
    // rest of the text is taken, and `at` moves to the end to stop the loop.
    while (at < err.size()) {
        std::size_t end = err.find('\n', at);
        std::string line = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // rfind from position 0 can match only at the start, so a line that merely mentions
        // "warning: " further in is not counted.
        if (line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0) out.push_back(line);
        at = end == std::string::npos ? err.size() : end + 1;
    }
    return out;
}

// Strict comparisons, so buttons that only share an edge do not overlap: with x 0 and width 100
// beside x 100, the test 100 < 100 is false.
bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST_F(MainSceneTest, StartsAndRacesWithoutAWarningInEveryModeWorldAndBike) {
    for (RaceSetup k : {RaceSetup{"first level, forest, first bike", 1, 0, 0, 0},
                        {"last level, desert, last bike", 12, 0, 1, 5},
                        {"opponent race, snow", 3, 1, 2, 3}}) {
        SCOPED_TRACE(k.what);
        // Declared outside the lambda so the bike can be examined after the capture has ended.
        // Loading happens inside it, so complaints made while the scene is being built count too.
        eng::VehicleController* bike = nullptr;
        auto said = complaints_during([&] {
            load({{GC::currentLevelpref, k.level}, {GC::ModePref, k.mode}, {GC::Season, k.world}}, k.vehicle);
            seconds(6);  // loading screen, countdown, and a moment of racing
            bike = gsh()->Player->get_component<eng::VehicleController>();
        });
        // Comparing with an empty list, not just its size, prints the offending lines when it
        // fails.
        EXPECT_EQ(said, std::vector<std::string>{});
        ASSERT_NE(bike, nullptr);
        EXPECT_TRUE(bike->can_drive);
        EXPECT_EQ(gsh()->Player.get(), gsh()->VehicleNo[k.vehicle].get());
        EXPECT_EQ(Game_Constant_Script::area, k.world);
        EXPECT_EQ(gsh()->tsspawner->active_cars(), k.mode == 0 ? 7 : 3);
        if (k.mode == 0) {
            // The level timer counts the allowance down from the start.
            int allowance = gsh()->timeAllow[k.level - 1];
            // The six simulated seconds are taken off with a second's tolerance: an allowance of
            // 100 should read 94, and anything from 93 to 95 passes.
            EXPECT_NEAR(gsh()->level_timer()->TimerVal, allowance - 6, 1.0);
        } else {
            // The opponent race ignores the stored level, 3 in this setup, and selects one of its
            // own two.
            EXPECT_TRUE(gsh()->selectedLevel_Prefs == 10 || gsh()->selectedLevel_Prefs == 11);
            EXPECT_TRUE(gsh()->player_DistanceFiller->game_object().parent()->active_self());
        }
    }
}

TEST_F(MainSceneTest, EveryWiredReferenceIsSetAndEveryButtonCallsAMethodItsTargetHas) {
    load_level(1);
    // Loading the scene fills only the level being played. The others must be read in here, or the
    // walk below would find them empty and check none of their references.
    load_every_level();
    // Empty on purpose: found at run time (the player, the camera and its target), drawn
    // from the road's own points, or the menu's volume sliders, which this scene has not.
    const std::set<std::string> automatic{"VehicleController.road_path",
                                          "DrivingControls.vehicle",
                                          "DrivingControls.camera",
                                          "TrafficSpawner.player",
                                          "VehicleCamera.target",
                                          "Vexo_Gameplay_Script_Handler.bikeAnimController",
                                          "RoadMesh.waypoints",
                                          "Vexo_Sound_Manager_Script.volumeSilder",
                                          "Vexo_Sound_Manager_Script.musicSilder"};
    auto& registry = eng::Registry::instance();
    int refs = 0, bindings = 0;
    for (eng::GameObject* o : all_objects()) {
        for (auto& c : o->components()) {
            const eng::TypeInfo* type = registry.type_of(*c);
            // Stops the whole test, because without the type there are no fields to go through.
            ASSERT_NE(type, nullptr) << o->path();
            for (const eng::FieldInfo* f : type->all_fields()) {
                std::string name = type->name + "." + f->name;
                // Only single references and lists of references matter here; fields of other
                // kinds are skipped. `name` has the "Type.field" form that the set above uses.
                bool ref = f->type.rfind("ref:", 0) == 0, list = f->type.rfind("array<ref:", 0) == 0;
                if ((!ref && !list) || automatic.count(name)) continue;
                // The player bikes' drivers get their path when the autopilot takes over.
                if (name == "VehicleAI.path" && o->parent() && o->parent()->name() == "Vehicles") continue;
                // The field is judged in its written form, where an unset reference shows as null.
                eng::Json value = f->write(*c);
                if (ref) {
                    EXPECT_FALSE(value.is_null()) << o->path() << ": " << name;
                }
                // A single reference gets an empty array here, so the loop does nothing for it. A
                // list is checked entry by entry, and an empty list passes.
                for (auto& entry : list ? value : eng::Json::array()) {
                    EXPECT_FALSE(entry.is_null()) << o->path() << ": " << name;
                }
                // Counts fields, not entries: a list of six references adds one.
                ++refs;
            }
        }
        if (auto* b = o->get_component<eng::Button>()) {
            // Tapped buttons bind clicks; held pads bind the press and the release.
            EXPECT_FALSE(b->on_click.empty() && b->on_pointer_down.empty() && b->on_pointer_up.empty()) << o->path();
            // The three events go through the same checks, so a held pad's release is tested as
            // strictly as a click.
            for (const eng::EventBindings* list : {&b->on_click, &b->on_pointer_down, &b->on_pointer_up})
                for (const eng::MethodBinding& call : list->calls) {
                    ++bindings;
                    // Fatal because the target is dereferenced below.
                    ASSERT_TRUE(call.target) << o->path() << " calls " << call.method << " on nothing";
                    // Keeps what follows the last dot. Without a dot rfind gives npos, and npos +
                    // 1 wraps to 0, so the whole name is kept.
                    std::string method = call.method.substr(call.method.rfind('.') + 1);
                    bool found = call.method == "GameObject.SetActive";  // the object's own switch
                    // Any component on the target may supply the method. Only the name is looked
                    // for here, not the type written before the dot or the argument.
                    for (auto& tc : call.target->components())
                        if (const eng::TypeInfo* t = registry.type_of(*tc); t && t->method(method)) found = true;
                    EXPECT_TRUE(found) << o->path() << ": " << call.target->path() << " has no method " << call.method;
                }
        }
        // An image without a sprite name is left out; only a name that is given has to be a known
        // one.
        if (auto* img = o->get_component<eng::Image>(); img && !img->sprite.empty()) {
            EXPECT_TRUE(eng::is_sprite_name(img->sprite)) << o->path() << ": " << img->sprite;
        }
        if (auto* mr = o->get_component<eng::MeshRenderer>()) {
            EXPECT_TRUE(eng::is_mesh_kind(mr->mesh)) << o->path() << ": " << mr->mesh;
        }
    }
    // Floors on what was visited, so a scene that loads nearly empty cannot pass for want of
    // anything to check.
    EXPECT_GT(refs, 300);
    EXPECT_GT(bindings, 30);
}

TEST_F(MainSceneTest, HudButtonsSitOnTheReferenceScreenWithoutCoveringEachOther) {
    load_level(1);
    const eng::Vec2 screen{1280, 720};
    // Grouped by parent because only siblings are compared with each other below; buttons under
    // different parents may share a spot.
    std::map<eng::GameObject*, std::vector<std::pair<eng::GameObject*, eng::Rect>>> by_parent;
    for (eng::GameObject* o : all_objects()) {
        // The walk includes inactive objects, so a button that starts hidden must also fit the
        // screen and be large enough. Only the overlap test leaves it out.
        if (!o->get_component<eng::Button>()) continue;
        eng::Rect r = eng::to_screen_rect(eng::ui_frame(*o, screen), screen);
        EXPECT_GE(r.x, 0) << o->path();
        EXPECT_GE(r.y, 0) << o->path();
        EXPECT_LE(r.x + r.width, screen.x) << o->path();
        EXPECT_LE(r.y + r.height, screen.y) << o->path();
        // The shorter side decides: a button 200 wide and 50 high fails.
        EXPECT_GE(std::min(r.width, r.height), 56) << o->path() << " is too small to tap";
        // Selectors that take turns in one spot start with only one of them shown.
        if (o->active_self()) by_parent[o->parent()].push_back({o, r});
    }
    // Starting `j` after `i` takes each pair once and never compares a button with itself: three
    // buttons give three comparisons.
    for (auto& [parent, buttons] : by_parent)
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlaps(buttons[i].second, buttons[j].second))
                    << buttons[i].first->path() << " and " << buttons[j].first->path();
}
