/*
 * Checks how scenes replace one another, what outlives a change of scene, and how an object tree
 * is copied. The fixture registers three scenes built in code but loads none, so each case picks
 * its starting point. Scenes::load takes effect at the end of the next frame, while load_scene_now
 * switches at once. Marker objects named after their scene show which one is present.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/instantiate.hpp"
#include "engine/data/registry.hpp"
#include "tests/support/recorder.hpp"

using eng::GameObject;

namespace {

constexpr double dt = 1.0 / 60;

struct Keeper : eng::Component {
    void awake() override { game_object().set_persistent(true); }
};

struct RefHolder : eng::Component {
    // The copy case sets this to 42, so a copy that merely had its default would show 7 and be
    // noticed.
    int value = 7;
    eng::Ref<GameObject> inside;
    eng::Ref<GameObject> outside;
};

ENG_REGISTER(Keeper) {}
ENG_REGISTER(RefHolder) {
    REG_FIELD(value);
    REG_FIELD(inside);
    REG_FIELD(outside);
}

// Three scenes; each has a root "Marker_<name>", and "menu" also a persistent keeper
// with a persistent child.
std::vector<eng::BuildEntry> build_list() {
    auto make = [](std::string name, bool keeper) {
        // Name and flag are captured by value, because the entry is used long after build_list has
        // returned.
        return eng::BuildEntry{name, "", [name, keeper](eng::Scene& s, std::string&) {
                                   s.add_root(std::make_unique<GameObject>("Marker_" + name));
                                   if (keeper) {
                                       auto k = std::make_unique<GameObject>("Keeper");
                                       k->add_component<Keeper>();
                                       auto child = std::make_unique<GameObject>("Inner");
                                       // Marks the child persistent as well, although it is not a
                                       // root, so that the effect of the mark on a child can be
                                       // compared with that on a root.
                                       child->add_component<Keeper>();
                                       k->adopt(std::move(child));
                                       s.add_root(std::move(k));
                                   }
                                   return true;
                               }};
    };
    return {make("start", false), make("menu", true), make("game", false)};
}

struct Scenes : ::testing::Test {
    eng::Runtime rt;
    void SetUp() override { rt.set_build_list(build_list()); }
};

TEST_F(Scenes, LoadByNameOrIndexAppliesAtTheEndOfTheFrame) {
    eng::Scenes::load("menu");
    // No scene is active yet, and the request alone changes nothing until the frame has run.
    EXPECT_EQ(eng::Scenes::active_name(), "");
    rt.frame(dt);
    EXPECT_EQ(eng::Scenes::active_name(), "menu");
    EXPECT_EQ(eng::Scenes::active_build_index(), 1);
    eng::Scenes::load(2);
    rt.frame(dt);
    EXPECT_EQ(eng::Scenes::active_name(), "game");
    EXPECT_EQ(GameObject::find("Marker_menu"), nullptr);
    EXPECT_NE(GameObject::find("Marker_game"), nullptr);
}

TEST_F(Scenes, UnknownSceneIsLoggedAndIgnored) {
    rt.load_scene_now(0);
    eng::Scenes::load("Main_Menu");
    rt.frame(dt);
    EXPECT_EQ(eng::Scenes::active_name(), "start");
    EXPECT_TRUE(eng::Log::contains("'Main_Menu' is not in the build list"));
}

TEST_F(Scenes, PersistentRootSurvivesTwoLoadsAPersistentChildDoesNot) {
    rt.load_scene_now(1);
    eng::Ref<GameObject> keeper = GameObject::find("Keeper");
    eng::Ref<GameObject> inner = GameObject::find("/Keeper/Inner");
    eng::Ref<GameObject> marker = GameObject::find("Marker_menu");
    // Two loads in a row show that the keeper is carried over again and not just once.
    rt.load_scene_now(2);
    rt.load_scene_now(0);
    EXPECT_TRUE(keeper);
    EXPECT_TRUE(keeper->active_in_hierarchy());
    EXPECT_TRUE(inner) << "it lives on as the child of a persistent root";
    EXPECT_FALSE(marker);

    // Moved under an object of the loaded scene, it dies with that scene.
    inner->set_parent(GameObject::find("Marker_start"));
    keeper->set_parent(GameObject::find("Marker_start"));
    // Neither object is a root any more, so the persistent mark no longer protects them and they
    // go with Marker_start.
    rt.load_scene_now(2);
    EXPECT_FALSE(keeper);
    EXPECT_FALSE(inner);
}

TEST_F(Scenes, BackgroundLoadHoldsAtNineTenthsWhileTheOldSceneRuns) {
    rt.load_scene_now(0);
    // Cleared before the recorder is added, so the count of old:update entries covers just the
    // five frames below.
    test::calls().clear();
    test::add_recorder(GameObject::find("Marker_start"), "old");
    eng::AsyncLoad op = eng::Scenes::load_async("game");
    // With activation held back, the load stops at 0.9 and the old scene stays active for as long
    // as the flag is off.
    op.set_allow_scene_activation(false);
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        rt.frame(dt);
        progress.push_back(op.progress());
    }
    EXPECT_EQ(progress.back(), 0.9f);
    EXPECT_LT(progress.front(), 0.9f) << "progress rises over frames";
    EXPECT_FALSE(op.is_done());
    EXPECT_EQ(eng::Scenes::active_name(), "start");
    // The old scene gets an update in each of the five frames, so the background load does not
    // pause it.
    EXPECT_EQ(std::count(test::calls().begin(), test::calls().end(), "old:update"), 5);
    op.set_allow_scene_activation(true);
    // The switch needs one more frame after activation is allowed; setting the flag does not
    // perform it.
    rt.frame(dt);
    EXPECT_TRUE(op.is_done());
    EXPECT_EQ(op.progress(), 1.0f);
    EXPECT_EQ(eng::Scenes::active_name(), "game");
}

TEST_F(Scenes, InstantiateCopiesFieldsAndPointsInnerRefsAtTheCopy) {
    rt.load_scene_now(0);
    GameObject* src = GameObject::create("Car");
    GameObject* wheel = GameObject::create("Wheel", src);
    auto* p = src->add_component<RefHolder>();
    p->value = 42;
    // This target lies inside the tree being copied, so the copy's reference must move to the
    // copied wheel. The one set below lies outside the tree and must keep pointing at the same
    // object.
    p->inside = wheel;
    p->outside = GameObject::find("Marker_start");
    GameObject* copy = eng::instantiate(*src, {1, 2, 3}, eng::Quat::euler(0, 90, 0));
    auto* cp = copy->get_component<RefHolder>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(copy->name(), "Car(Clone)");
    EXPECT_EQ(cp->value, 42);
    EXPECT_EQ(cp->inside.get(), copy->find_child("Wheel"));
    EXPECT_EQ(cp->outside.get(), GameObject::find("Marker_start"));
    EXPECT_EQ(copy->transform().position(), (eng::Vec3{1, 2, 3}));
}

}  // namespace
