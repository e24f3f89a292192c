#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"

using eng::GameObject;

namespace {

constexpr double dt = 0.02;  // one fixed step per frame

std::vector<std::string>& seen() {
    static std::vector<std::string> log;
    return log;
}

// Each kind implements one per-frame callback; the frame must keep calling exactly those.
struct OnlyUpdate : eng::Component {
    void update() override { seen().push_back("u:" + name()); }
};
struct OnlyFixed : eng::Component {
    void fixed_update() override { seen().push_back("f:" + name()); }
};
struct OnlyLate : eng::Component {
    void late_update() override { seen().push_back("l:" + name()); }
};
struct Idle : eng::Component {};

// Adds an updating object from inside the update pass, once.
struct Spawner : eng::Component {
    bool done = false;
    void update() override {
        seen().push_back("u:" + name());
        if (done) return;
        done = true;
        GameObject::create("Spawned")->add_component<OnlyUpdate>();
    }
};

struct FramePasses : ::testing::Test {
    eng::Runtime rt;
    void SetUp() override { seen().clear(); }
    GameObject* make(const char* name) { return GameObject::create(name); }
};

TEST_F(FramePasses, OnlyImplementedCallbacksRunInSceneOrderFrameAfterFrame) {
    auto* a = make("A");
    a->add_component<Idle>();
    a->add_component<OnlyUpdate>();
    auto* b = make("B");
    b->add_component<OnlyFixed>();
    b->add_component<OnlyLate>();
    b->add_component<OnlyUpdate>();
    const std::vector<std::string> one_frame = {"f:B", "u:A", "u:B", "l:B"};
    for (int frame = 0; frame < 4; ++frame) {
        seen().clear();
        rt.frame(dt);
        EXPECT_EQ(seen(), one_frame) << "frame " << frame;
    }
    // Disabling, re-enabling and new components keep the order and the rest.
    b->get_component<OnlyUpdate>()->set_enabled(false);
    seen().clear();
    rt.frame(dt);
    EXPECT_EQ(seen(), (std::vector<std::string>{"f:B", "u:A", "l:B"}));
    b->get_component<OnlyUpdate>()->set_enabled(true);
    a->add_component<OnlyLate>();
    seen().clear();
    rt.frame(dt);
    EXPECT_EQ(seen(), (std::vector<std::string>{"f:B", "u:A", "u:B", "l:A", "l:B"}));
}

TEST_F(FramePasses, AComponentMadeDuringAPassStartsOnTheNextFrame) {
    make("S")->add_component<Spawner>();
    rt.frame(dt);
    EXPECT_EQ(seen(), (std::vector<std::string>{"u:S"}));
    seen().clear();
    rt.frame(dt);
    EXPECT_EQ(seen(), (std::vector<std::string>{"u:S", "u:Spawned"}));
}

// Lookups by type slot must answer as dynamic_cast does, also through a base
// that is not a component and across objects holding different mixes.
struct Shape : eng::Component {};
struct Ball : Shape {};
struct Loud {
    virtual ~Loud() = default;
    int volume = 3;
};
struct Horn : eng::Component, Loud {};
struct BallHorn : Ball, Loud {};

TEST_F(FramePasses, LookupsByTypeAnswerAsACastWould) {
    auto* o = make("O");
    o->add_component<Idle>();
    auto* horn = o->add_component<Horn>();
    auto* ball = o->add_component<Ball>();
    auto* both = make("P")->add_component<BallHorn>();
    for (int round = 0; round < 2; ++round) {  // the second round answers from what the first learnt
        SCOPED_TRACE(round);
        EXPECT_EQ(o->get_component<Shape>(), ball);
        EXPECT_EQ(o->get_component<Ball>(), ball);
        EXPECT_EQ(o->get_component<Loud>(), static_cast<Loud*>(horn));
        EXPECT_EQ(o->get_component<Loud>()->volume, 3);
        EXPECT_EQ(o->get_component<BallHorn>(), nullptr);
        EXPECT_EQ(o->get_components<eng::Component>().size(), 3u);
        EXPECT_EQ(both->game_object().get_component<Loud>(), static_cast<Loud*>(both));
        EXPECT_EQ(both->game_object().get_component<Shape>(), static_cast<Shape*>(both));
        EXPECT_EQ(both->game_object().get_component<Horn>(), nullptr);
    }
    eng::destroy(ball);
    EXPECT_EQ(o->get_component<Shape>(), nullptr);  // marked, gone at the end of the frame
}

}  // namespace

// The typed lists behind per-frame lookups (the main camera, the sun) must follow
// components as they come and go, and hold subclasses too.
TEST_F(FramePasses, TypedListsFollowComponentsThatComeAndGo) {
    struct Derived : OnlyUpdate {};
    auto* a = make("A");
    auto* first = a->add_component<OnlyUpdate>();
    a->add_component<Idle>();
    EXPECT_EQ(rt.components_of<OnlyUpdate>(), (std::vector<OnlyUpdate*>{first}));
    auto* second = make("B")->add_component<Derived>();
    EXPECT_EQ(rt.components_of<OnlyUpdate>(), (std::vector<OnlyUpdate*>{first, second}));
    EXPECT_EQ(rt.components_of<Derived>().size(), 1u);
    eng::destroy(first);
    rt.frame(dt);
    EXPECT_EQ(rt.components_of<OnlyUpdate>(), (std::vector<OnlyUpdate*>{second}));
    EXPECT_TRUE(rt.components_of<OnlyFixed>().empty());
}
