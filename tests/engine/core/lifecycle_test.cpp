/*
 * Checks when component callbacks fire as a scene loads, as objects switch on and off, and as
 * objects or components are destroyed, and also checks parenting, lookups and tags. Recorder
 * components write "id:callback" entries into the shared list behind calls(). A typical case loads
 * the fixture scene, clears that list, makes one change, and compares what was written, either
 * straight after the change or after one frame. The clearing matters, because loading already
 * writes awake and enable entries and the first frame writes start entries.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "tests/support/recorder.hpp"

using eng::GameObject;
using test::calls;

namespace {

constexpr double dt = 1.0 / 60;

// The runtime is a member, so every case gets a new one. The call list is reached through a free
// function and does not belong to the fixture, so SetUp empties it.
struct Lifecycle : ::testing::Test {
    eng::Runtime rt;
    void SetUp() override { calls().clear(); }
    // A fixture scene: /A (recorder a) with child /A/B (recorder b), and /C.
    void load(std::function<void(eng::Scene&)> extra = {}) {
        // The callback is captured by value, so the build entry holds its own copy and does not
        // refer to load()'s parameter.
        rt.set_build_list({{"fixture", "", [extra](eng::Scene& s, std::string&) {
                                auto a = std::make_unique<GameObject>("A");
                                test::add_recorder(a.get(), "a");
                                auto b = std::make_unique<GameObject>("B");
                                test::add_recorder(b.get(), "b");
                                // Ownership of B passes to A here, and A passes to the scene on
                                // the next line, so neither local pointer may be used afterwards.
                                a->adopt(std::move(b));
                                s.add_root(std::move(a));
                                s.add_root(std::make_unique<GameObject>("C"));
                                // Runs after A and C are in place, so roots added by a case come
                                // last in scene order.
                                if (extra) extra(s);
                                return true;
                            }}});
        // A fatal assertion inside a helper returns from the helper only. If the load failed, the
        // calling case would be marked failed but would still carry on.
        ASSERT_TRUE(rt.load_scene_now(0));
    }
};

// Awake and enable run as a pair per object, parent before child, during the load itself. Start
// waits for the first frame, where each pass covers both recorders before the next pass begins:
// b:start comes before a:update, and b:update before a:late.
TEST_F(Lifecycle, SceneCreationRunsAwakeEnableThenStartBeforeFirstUpdate) {
    load();
    EXPECT_EQ(calls(), (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
    calls().clear();
    rt.frame(dt);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update", "a:late", "b:late"}));
}

TEST_F(Lifecycle, DeactivationDisablesSubtreeAndReactivationDoesNotAwakeAgain) {
    load();
    rt.frame(dt);
    calls().clear();
    GameObject* a = GameObject::find("A");
    // The disable callbacks run before set_active returns, parent first, so the list can be
    // compared without a frame in between.
    a->set_active(false);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a:disable", "b:disable"}));
    calls().clear();
    rt.frame(dt);
    EXPECT_TRUE(calls().empty()) << "inactive objects get no callbacks";
    a->set_active(true);
    rt.frame(dt);
    // Enable runs again, but neither awake nor start does: both had already run for these
    // recorders before the switch-off.
    EXPECT_EQ(calls(), (std::vector<std::string>{"a:enable", "b:enable", "a:update", "b:update", "a:late", "b:late"}));
}

TEST_F(Lifecycle, ObjectInactiveAtCreationAwakesOnFirstActivation) {
    load([](eng::Scene& s) {
        auto d = std::make_unique<GameObject>("D");
        d->set_active(false);
        auto* r = test::add_recorder(d.get(), "d", false);
        r->set_enabled(false);  // its own flag is off: awake still runs, enable does not
        s.add_root(std::move(d));
    });
    // Lets a and b get their start callbacks out of the way, so that the only start in the final
    // list is D's.
    rt.frame(dt);
    calls().clear();
    GameObject* d = rt.active_scene().find_path("/D");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GameObject::find("D"), nullptr) << "find sees active objects only";
    d->set_active(true);
    EXPECT_EQ(calls(), (std::vector<std::string>{"d:awake"}));
    // Enable follows at once from setting the flag, while start waits for the next frame and still
    // comes ahead of a:update. D writes no update entries, unlike a and b, whose recorders were
    // added without the false argument.
    d->get_component<test::Recorder>()->set_enabled(true);
    rt.frame(dt);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"d:awake", "d:enable", "d:start", "a:update", "b:update", "a:late", "b:late"}));
}

TEST_F(Lifecycle, DisablingAComponentStopsItsUpdatesOnly) {
    load();
    rt.frame(dt);
    calls().clear();
    auto* a = GameObject::find("A")->get_component<test::Recorder>();
    a->set_enabled(false);
    rt.frame(dt);
    // The component's own flag does not reach down the tree: the child recorder b keeps updating,
    // which it would not do if object A itself were inactive.
    EXPECT_EQ(calls(), (std::vector<std::string>{"a:disable", "b:update", "b:late"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToFrameEndAndEmptiesRefs) {
    load();
    rt.frame(dt);
    calls().clear();
    GameObject* a = GameObject::find("A");
    eng::Ref<GameObject> ref_a = a;
    eng::Ref<test::Recorder> ref_b = GameObject::find("/A/B")->get_component<test::Recorder>();
    // Only marks the object, so the next frame still gives A and B their update and late calls. At
    // the end of that frame the whole subtree is disabled first and then destroyed, parent before
    // child in both passes. The reference to B's recorder empties too, because B goes with its
    // parent.
    eng::destroy(a);
    EXPECT_TRUE(ref_a) << "still there until the end of the frame";
    rt.frame(dt);
    EXPECT_FALSE(ref_a);
    EXPECT_FALSE(ref_b);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a:update", "b:update", "a:late", "b:late", "a:disable", "b:disable",
                                                 "a:destroy", "b:destroy"}));
    EXPECT_EQ(GameObject::find("/A/B"), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyOfAComponentKeepsItsObject) {
    load();
    GameObject* a = GameObject::find("A");
    eng::Ref<test::Recorder> r = a->get_component<test::Recorder>();
    rt.destroy(r.get(), 0.5f);
    // Twenty frames are about 0.33 s, short of the 0.5 s delay; the next twenty reach about 0.67 s
    // and pass it.
    rt.frames(20, dt);
    EXPECT_TRUE(r);
    rt.frames(20, dt);
    EXPECT_FALSE(r);
    EXPECT_NE(GameObject::find("A"), nullptr);
}

TEST_F(Lifecycle, ComponentAddedAtRunTimeAwakesAtOnceAndStartsNextFrame) {
    load();
    rt.frame(dt);
    calls().clear();
    test::add_recorder(GameObject::find("C"), "c", false);
    EXPECT_EQ(calls(), (std::vector<std::string>{"c:awake", "c:enable"}));
    calls().clear();
    rt.frame(dt);
    EXPECT_EQ(calls().front(), "c:start") << "start comes before the frame's updates";
}

TEST_F(Lifecycle, SetParentKeepsOrResetsWorldPose) {
    load();
    GameObject* a = GameObject::find("A");
    GameObject* c = GameObject::find("C");
    a->transform().set_position({10, 0, 0});
    a->transform().set_euler_angles({0, 90, 0});
    c->transform().set_position({10, 0, 5});

    // C lies 5 along world +Z from A. Keeping the world pose leaves its position alone and
    // rewrites the local one as (-5, 0, 0) in A's turned frame.
    c->set_parent(a, true);
    EXPECT_NEAR(c->transform().position().z, 5, 1e-4);
    EXPECT_NEAR(c->transform().local_position().x, -5, 1e-4) << "yaw 90 maps world +Z to local -X";

    // Leaves that local (-5, 0, 0) untouched, so with no parent above it the object jumps to world
    // x = -5.
    c->set_parent(nullptr, false);
    EXPECT_NEAR(c->transform().position().x, -5, 1e-4) << "without keeping, local values become world values";
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(rt.active_scene().roots().back().get(), c) << "a new root goes last";
}

TEST_F(Lifecycle, ParentingUnderOwnChildIsRefused) {
    load();
    GameObject* a = GameObject::find("A");
    a->set_parent(GameObject::find("/A/B"));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(eng::Log::contains("cannot parent"));
}

TEST_F(Lifecycle, ComponentLookupsCoverParentsAndChildren) {
    load();
    GameObject* b = GameObject::find("/A/B");
    // The upward search begins at the object itself, so B finds its own recorder before any parent
    // is tried.
    EXPECT_EQ(b->get_component_in_parent<test::Recorder>(), b->get_component<test::Recorder>());
    GameObject* c = GameObject::find("C");
    c->set_parent(b);
    // C carries no recorder, so the search climbs one step and stops at the nearest one, b,
    // without going on to a.
    EXPECT_EQ(c->get_component_in_parent<test::Recorder>()->id, "b");
    EXPECT_EQ(GameObject::find("A")->get_component_in_children<test::Recorder>()->id, "a");
    std::vector<test::Recorder*> all;
    GameObject::find("A")->get_components_in_children(all);
    // The two are A's own recorder and B's; C is in the subtree by now but has none to add.
    EXPECT_EQ(all.size(), 2u);
}

TEST_F(Lifecycle, TagsAreFoundInSceneOrder) {
    load();
    // C is tagged first on purpose. B still comes out first, because results follow the scene
    // tree, where /A/B lies before /C, and not the order of tagging.
    GameObject::find("C")->set_tag("Player");
    GameObject::find("/A/B")->set_tag("Player");
    auto tagged = GameObject::find_objects_with_tag("Player");
    ASSERT_EQ(tagged.size(), 2u);
    EXPECT_EQ(tagged[0]->name(), "B");
    EXPECT_EQ(GameObject::find_with_tag("Player")->name(), "B");
}

struct Thrower : eng::Component {
    void update() override { throw std::runtime_error("boom"); }
};

TEST_F(Lifecycle, AThrowingComponentIsLoggedAndTheFrameGoesOn) {
    load();
    GameObject::find("C")->add_component<Thrower>();
    calls().clear();
    rt.frame(dt);
    rt.frame(dt);
    EXPECT_TRUE(eng::Log::contains("boom"));
    // The late pass comes after the update pass in which the exception was thrown, so finding
    // b:late shows that the rest of the frame still ran.
    EXPECT_NE(std::find(calls().begin(), calls().end(), "b:late"), calls().end());
}

}  // namespace
