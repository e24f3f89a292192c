/*
 * Checks the animator's parameter store and the log of changes it keeps, with no animation being
 * played. The fixture loads a scene with one animated object, and each test sets parameters
 * through the typed setters, then reads them back or inspects the recorded changes. Frames are run
 * only where the frame number stored with a change matters.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "tests/engine/ui/json_scene.hpp"

using eng::Animator;
using eng::GameObject;

namespace {

// The runtime has to exist before the scene is loaded into it. The animator pointer is borrowed
// from the loaded object and is never freed here.
struct Anim : ::testing::Test {
    eng::Runtime rt;
    Animator* a = nullptr;
    void SetUp() override {
        ASSERT_TRUE(test::load_json_scene(
            rt, R"({"objects": [{"name": "Rider", "components": [{"type": "Animator", "controller": "rider"}]}]})"));
        a = GameObject::find("Rider")->get_component<Animator>();
    }
};

TEST_F(Anim, ParametersOfEachKindReadBackAndMissingOnesReadAsZero) {
    EXPECT_EQ(a->controller, "rider");
    a->set_bool("Run", true);
    a->set_integer("winindex", 3);
    a->set_float("lean", -0.25f);
    EXPECT_TRUE(a->get_bool("Run"));
    EXPECT_EQ(a->get_integer("winindex"), 3);
    EXPECT_FLOAT_EQ(a->get_float("lean"), -0.25f);
    EXPECT_FALSE(a->get_bool("Crash"));
    EXPECT_EQ(a->get_integer("stuntIndex"), 0);
    EXPECT_FALSE(a->has_parameter("Crash")) << "reading does not create";
    // Run, winindex and lean, the three that were set; the reads of Crash and stuntIndex added
    // nothing.
    EXPECT_EQ(a->parameters().size(), 3u);
    a->set_bool("Run", false);
    EXPECT_FALSE(a->get_bool("Run"));
}

TEST_F(Anim, HistoryKeepsRealChangesInOrderWithTheirFrames) {
    a->set_bool("Run", false);  // a first value counts even when it is the default
    rt.frame(1.0 / 60);
    for (int i = 0; i < 5; ++i) a->set_bool("Run", true);  // every frame, as scripts do
    a->set_integer("stuntIndex", 2);
    rt.frame(1.0 / 60);
    a->set_bool("Run", false);
    // Run=false in frame 0, Run=true and stuntIndex=2 in frame 1, Run=false in frame 2. The four
    // repeated sets of Run inside the loop leave no entry, or a script that sets a value every
    // frame would fill the history.
    ASSERT_EQ(a->changes().size(), 4u);
    EXPECT_EQ(a->changes()[1].name, "Run");
    EXPECT_EQ(a->changes()[1].frame, 1);
    EXPECT_EQ(a->changes()[3].frame, 2);
    EXPECT_EQ(a->history("Run"), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(a->history("stuntIndex"), (std::vector<float>{2}));
}

TEST_F(Anim, TriggersStaySetUntilConsumedAndKindsDoNotMix) {
    // Setting a trigger that is already set adds a second history entry but no second pending
    // trigger, so one consume clears it and the next returns false.
    a->set_trigger("jump");
    a->set_trigger("jump");
    EXPECT_EQ(a->history("jump").size(), 2u) << "every trigger is an event";
    EXPECT_TRUE(a->get_trigger("jump"));
    EXPECT_TRUE(a->consume_trigger("jump"));
    EXPECT_FALSE(a->consume_trigger("jump"));

    a->set_bool("win", true);
    // The first setter fixes the kind of a parameter. A setter of another kind is refused with a
    // log line and the old value stays.
    a->set_integer("win", 2);
    EXPECT_TRUE(a->get_bool("win"));
    EXPECT_TRUE(eng::Log::contains("'win' is a bool, not an integer"));
    a->set_float("lean", std::nanf(""));
    EXPECT_FALSE(a->has_parameter("lean"));
    a->set_bool("", true);
    // Only jump and win are left: neither the value that is not a number nor the empty name
    // created a parameter.
    EXPECT_TRUE(a->parameters().size() == 2u);
}

TEST_F(Anim, HistoryIsBounded) {
    // Each value differs from the one before, so each call counts as a change. The last value
    // written must survive the limit, which means that older entries are the ones to go.
    for (int i = 0; i < 2000; ++i) a->set_integer("n", i);
    EXPECT_LE(a->changes().size(), Animator::history_limit);
    EXPECT_EQ(a->changes().back().value, 1999);
}

}  // namespace
