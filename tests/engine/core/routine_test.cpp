/*
 * Checks how coroutine routines wait, nest, end and free their frames when run by the engine. A
 * Ticker component supplies the routine bodies and records the frame number of its steps in ticks
 * or said, while a Witness local counts frames being freed. Cases start a routine, step the
 * runtime by fixed frames, and compare the recorded numbers. start_routine runs the body up to its
 * first wait before it returns; later steps happen inside frames. A routine belongs to the
 * component that started it, and it ends for good when that component's object is deactivated or
 * destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"

using eng::GameObject;
using eng::Routine;

namespace {

// Sixty frames make one second, so an expected frame number divided by 60 gives the seconds
// passed.
constexpr double dt = 1.0 / 60;

// Destructor of a routine local: proves the frame was freed.
struct Witness {
    // Points at a counter owned by the caller, which must still exist whenever the routine's frame
    // is freed.
    int* freed;
    // Optional: when left null, only the count is kept and no name is recorded.
    std::vector<std::string>* order = nullptr;
    const char* name = "";
    ~Witness() {
        ++*freed;
        if (order) order->push_back(name);
    }
};

struct Ticker : eng::Component {
    std::vector<std::int64_t> ticks;  // frame numbers at which a step ran
    std::vector<std::string> said;    // "what@frame", in order
    int called = 0;
    void Ping() { ++called; }
    void say(const std::string& what) { said.push_back(what + "@" + std::to_string(eng::Time::frame_count())); }

    // A wait is counted from the moment the previous one was due, not from the frame that resumed
    // the routine, so rounding up to whole frames does not add up over the loop.
    Routine every(double seconds, int count) {
        for (int i = 0; i < count; ++i) {
            co_await eng::seconds(seconds);
            ticks.push_back(eng::Time::frame_count());
        }
    }
    Routine every_real(double seconds, int count) {
        for (int i = 0; i < count; ++i) {
            co_await eng::realtime_seconds(seconds);
            ticks.push_back(eng::Time::frame_count());
        }
    }
    Routine each_frame(int* freed) {
        Witness w{freed};
        ticks.push_back(eng::Time::frame_count());  // runs at once, before the first wait
        // The loop has no exit, so the Witness is destroyed only when the routine is cut from
        // outside.
        for (;;) {
            co_await eng::next_frame();
            ticks.push_back(eng::Time::frame_count());
        }
    }
    Routine third_then_again() {
        co_await eng::seconds(1.0 / 3);
        ticks.push_back(eng::Time::frame_count());
        // Starts a fresh, independent routine and does not await it, so this one finishes right
        // away. The size check ends the chain after six steps.
        if (ticks.size() < 6) start_routine(third_then_again());
    }
    Routine switch_off_steps(int* freed) {
        Witness w{freed};
        co_await eng::next_frame();
        game_object().set_active(false);
        ticks.push_back(99);  // still runs: the frame is not freed mid-step
        // The object is inactive by now, so the routine is dropped at this wait and 100 is never
        // recorded.
        co_await eng::next_frame();
        ticks.push_back(100);
    }

    // Awaiting other routines.
    Routine parent_steps() {
        say("parent starts");
        co_await child_steps();
        say("parent goes on");
        co_await quick_steps();
        say("parent ends");
    }
    Routine child_steps() {
        say("child starts");
        co_await eng::next_frame();
        say("child ends");
    }
    Routine quick_steps() {
        say("quick");
        // Ends without ever waiting, so the awaiting parent continues within the same frame.
        co_return;
    }
    Routine waits_of(double each, int count) {
        for (int i = 0; i < count; ++i) co_await eng::seconds(each);
    }
    Routine waits_then_more(double each, int count, int more) {
        co_await waits_of(each, count);
        co_await waits_of(each, more);
    }
    Routine timed_parent() {
        co_await waits_then_more(0.105, 3, 2);
        say("children done");
        // The five child waits add up to 0.525 s, so this leaves 0.475 s and the whole chain is
        // meant to last exactly one second.
        co_await eng::seconds(1 - 5 * 0.105);
        say("parent done");
    }
    // Both Witness locals share one counter and one order list, which shows that two frames were
    // freed and which went first.
    Routine outer_steps(int* freed, std::vector<std::string>* order, bool inner_switches_off) {
        Witness w{freed, order, "outer"};
        co_await inner_steps(freed, order, inner_switches_off);
        say("outer goes on");
    }
    Routine inner_steps(int* freed, std::vector<std::string>* order, bool switch_off) {
        Witness w{freed, order, "inner"};
        for (;;) {
            co_await eng::next_frame();
            say("inner");
            if (switch_off) {
                game_object().set_active(false);
                // The child finishes normally here, yet its parent must not go on, because the
                // object they both run on has just been switched off.
                co_return;
            }
        }
    }
};

// invoke finds its target by name, so Ping has to be registered to be callable that way.
ENG_REGISTER(Ticker) { REG_METHOD(Ping); }

struct Routines : ::testing::Test {
    eng::Runtime rt;
    Ticker* ticker = nullptr;
    int freed = 0;  // outlives the run, so frames freed at shutdown may still count
    void SetUp() override { ticker = GameObject::create("T")->add_component<Ticker>(); }
};

TEST_F(Routines, RunAtOnceThenOncePerFrameAfterUpdate) {
    ticker->start_routine(ticker->each_frame(&freed));
    // The first entry is 0 because the body ran inside start_routine, before any frame had been
    // counted.
    EXPECT_EQ(ticker->ticks, (std::vector<std::int64_t>{0}));
    rt.frames(3, dt);
    EXPECT_EQ(ticker->ticks, (std::vector<std::int64_t>{0, 1, 2, 3}));
}

TEST_F(Routines, TenWaitsOfATenthEndWhereOneSecondHasPassed) {
    ticker->start_routine(ticker->every(0.1, 10));
    rt.frames(120, dt);
    ASSERT_EQ(ticker->ticks.size(), 10u);
    // Each wait is six frames long. If a wait resumed one frame late and the next were counted
    // from there, the tenth would end after frame 60.
    EXPECT_EQ(ticker->ticks.back(), 60) << "frame 60 is the first at or past 1.0 s";
}

TEST_F(Routines, ARoutineStartedByARoutineKeepsItsTime) {
    ticker->start_routine(ticker->third_then_again());
    rt.frames(200, dt);
    ASSERT_EQ(ticker->ticks.size(), 6u);
    // One third of a second is 20 frames, so six links end at frame 120. The new routine must take
    // over the due time of the one that started it, or rounding would build up along the chain.
    EXPECT_EQ(ticker->ticks.back(), 120) << "six thirds of a second end at two seconds";
}

struct TimeScaleCase {
    float scale;
    int scaled_ticks;  // after 2 s of frames, one-second scaled waits
    int real_ticks;    // one-second real waits
};

class RoutineTimeScale : public Routines, public ::testing::WithParamInterface<TimeScaleCase> {};

TEST_P(RoutineTimeScale, ScaledWaitsFollowTheScaleRealWaitsDoNot) {
    auto c = GetParam();
    eng::Time::set_time_scale(c.scale);
    // Three separate tickers are used because ticks does not tell which routine wrote an entry.
    auto* other = GameObject::create("U")->add_component<Ticker>();
    ticker->start_routine(ticker->every(1.0, 100));
    other->start_routine(other->every_real(1.0, 100));
    auto* frames = GameObject::create("V")->add_component<Ticker>();
    frames->start_routine(frames->each_frame(&freed));
    rt.frames(120, dt);
    EXPECT_EQ(int(ticker->ticks.size()), c.scaled_ticks);
    EXPECT_EQ(int(other->ticks.size()), c.real_ticks);
    // One entry from the immediate first run plus one for each of the 120 frames.
    EXPECT_EQ(frames->ticks.size(), 121u) << "frame waits run whatever the scale";
}

// Two real seconds at scale 0.5 make one scaled second, hence one scaled tick; at 2.0 they make
// four. At 0.00001 or 0 the first scaled second is never reached, while the real-time count stays
// at two.
INSTANTIATE_TEST_SUITE_P(Scales, RoutineTimeScale,
                         ::testing::Values(TimeScaleCase{1.0f, 2, 2}, TimeScaleCase{0.5f, 1, 2},
                                           TimeScaleCase{2.0f, 4, 2}, TimeScaleCase{0.00001f, 0, 2},
                                           TimeScaleCase{0.0f, 0, 2}));

TEST_F(Routines, NearFrozenScaleHoldsScaledTimePracticallyStill) {
    eng::Time::set_time_scale(0.00001f);
    rt.frames(600, dt);  // ten real seconds
    // Ten real seconds times 0.00001 give 0.0001 scaled seconds, well under the limit.
    EXPECT_LT(eng::Time::time(), 0.001);
    EXPECT_NEAR(eng::Time::realtime_since_startup(), 10.0, 1e-6);
    EXPECT_EQ(eng::Time::frame_count(), 600);
}

struct CutCase {
    const char* name;
    // Receives the parent object; the ticker's object is its first child, so one signature serves
    // cuts made at either level.
    std::function<void(GameObject*)> cut;
};

class RoutineCut : public Routines, public ::testing::WithParamInterface<CutCase> {};

TEST_P(RoutineCut, EndsTheRoutineAndFreesItsFrame) {
    GameObject* parent = GameObject::create("P");
    ticker->game_object().set_parent(parent);
    ticker->start_routine(ticker->each_frame(&freed));
    rt.frames(2, dt);
    // In the destroy case the ticker is gone after the next frame, so the plain pointer can't be
    // used to tell whether it still exists.
    eng::Ref<Ticker> alive = ticker;
    GetParam().cut(parent);
    // Destruction is carried out at the end of a frame, so this frame is needed before the counts
    // can be compared.
    rt.frame(dt);
    auto seen = alive ? alive->ticks.size() : 0;
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(rt.routines().count(), 0u);
    // After a destroy both parent and ticker dangle, so the re-activation part must be skipped.
    if (GetParam().name != std::string("destroy")) {
        // Both objects are switched on, since which of them was switched off depends on the case.
        parent->set_active(true);
        ticker->game_object().set_active(true);
        rt.frames(3, dt);
        EXPECT_EQ(ticker->ticks.size(), seen) << "re-activation does not resume it";
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, RoutineCut,
                         ::testing::Values(CutCase{"deactivate_self",
                                                   [](GameObject* p) { p->child(0)->set_active(false); }},
                                           CutCase{"deactivate_parent", [](GameObject* p) { p->set_active(false); }},
                                           CutCase{"destroy", [](GameObject* p) { eng::destroy(p); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, ARoutineThatDeactivatesItsOwnObjectIsFreedAfterItsStep) {
    ticker->start_routine(ticker->switch_off_steps(&freed));
    rt.frames(3, dt);
    EXPECT_EQ(ticker->ticks, (std::vector<std::int64_t>{99}));
    EXPECT_EQ(freed, 1);
}

TEST_F(Routines, AnAwaitedRoutineRunsToItsEndAndTheParentGoesOnInTheSameStep) {
    ticker->start_routine(ticker->parent_steps());
    EXPECT_EQ(ticker->said, (std::vector<std::string>{"parent starts@0", "child starts@0"}));
    // One frame is enough to finish the chain; the other two show that nothing further is
    // recorded.
    rt.frames(3, dt);
    EXPECT_EQ(ticker->said, (std::vector<std::string>{"parent starts@0", "child starts@0", "child ends@1",
                                                      "parent goes on@1", "quick@1", "parent ends@1"}));
    EXPECT_EQ(rt.routines().count(), 0u);
}

TEST_F(Routines, WaitsInsideAwaitedRoutinesChainExactly) {
    // 5 x 0.105 s in a child and a grandchild, then the rest of a second in the parent.
    ticker->start_routine(ticker->timed_parent());
    rt.frames(90, dt);
    // The child waits end at 0.525 s, which is 31.5 frames, so the parent resumes on frame 32. The
    // last 0.475 s count from 0.525 s and end on frame 60; counted from frame 32 they would end at
    // about 1.008 s, on frame 61.
    EXPECT_EQ(ticker->said, (std::vector<std::string>{"children done@32", "parent done@60"}));
}

struct AwaitCutCase {
    const char* name;
    bool inner_switches_off;
    std::function<void(GameObject*)> cut;  // from outside, between frames
};

class AwaitCut : public Routines, public ::testing::WithParamInterface<AwaitCutCase> {};

TEST_P(AwaitCut, EndsParentAndChildTogetherInnermostFirst) {
    auto c = GetParam();
    std::vector<std::string> order;
    ticker->start_routine(ticker->outer_steps(&freed, &order, c.inner_switches_off));
    rt.frame(dt);
    // Null when the child itself switches the object off, which has already happened in the frame
    // above.
    if (c.cut) c.cut(&ticker->game_object());
    rt.frame(dt);
    EXPECT_EQ(freed, 2);
    // The child's frame is freed before its parent's, so the parent's locals are still alive while
    // the child's are being destroyed.
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(rt.routines().count(), 0u);
    std::size_t seen = ticker->said.size();
    ticker->game_object().set_active(true);
    rt.frames(3, dt);
    EXPECT_EQ(ticker->said.size(), seen) << "neither resumes after re-activation";
    for (const auto& line : ticker->said) EXPECT_EQ(line.find("outer goes on"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ways, AwaitCut,
                         ::testing::Values(AwaitCutCase{"deactivate", false,
                                                        [](GameObject* o) { o->set_active(false); }},
                                           AwaitCutCase{"child_switches_its_object_off", true, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, StopRoutineAndStopAllLeaveOthersAlone) {
    auto* other = GameObject::create("U")->add_component<Ticker>();
    auto id = ticker->start_routine(ticker->each_frame(&freed));
    ticker->start_routine(ticker->every(0.05, 100));
    other->start_routine(other->each_frame(&freed));
    ticker->stop_routine(id);
    // Stopping by id frees the routine at once, with no frame needed in between.
    EXPECT_EQ(freed, 1);
    ticker->stop_all_routines();
    // What remains is the other component's routine, as stopping all of them covers just the
    // component it is called on.
    EXPECT_EQ(rt.routines().count(), 1u);
    rt.frames(2, dt);
    EXPECT_EQ(other->ticks.size(), 3u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedWithAMessage) {
    ticker->game_object().set_active(false);
    // An id of 0 means that the routine was refused, so callers can tell it from a running one.
    EXPECT_EQ(ticker->start_routine(ticker->each_frame(&freed)), 0u);
    EXPECT_EQ(freed, 0) << "never started, so its body never ran";
    EXPECT_TRUE(eng::Log::contains("routine not started"));
}

TEST_F(Routines, InvokeCallsARegisteredMethodAfterScaledSeconds) {
    ticker->invoke("Ping", 0.5f);
    EXPECT_TRUE(ticker->is_invoking("Ping"));
    // Half a second is 30 frames: after 29 the call is still pending, and the thirtieth makes it.
    rt.frames(29, dt);
    EXPECT_EQ(ticker->called, 0);
    rt.frames(1, dt);
    EXPECT_EQ(ticker->called, 1);
    ticker->invoke("Ping", 0.1f);
    ticker->cancel_invoke("Ping");
    // Thirty frames are well past the 0.1 s delay, so an unchanged count shows that the call was
    // cancelled and not merely late.
    rt.frames(30, dt);
    EXPECT_EQ(ticker->called, 1);
    ticker->invoke("Nope", 0);
    rt.frames(2, dt);
    EXPECT_TRUE(eng::Log::contains("no method 'Nope'"));
}

}  // namespace
