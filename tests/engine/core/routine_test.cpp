#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"

using eng::GameObject;
using eng::Routine;

namespace {

constexpr double dt = 1.0 / 60;

struct Ticker : eng::Component {
    std::vector<std::int64_t> ticks;  // frame numbers at which a step ran
    int called = 0;
    void Ping() { ++called; }
};

ENG_REGISTER(Ticker) { REG_METHOD(Ping); }

// Destructor of a routine local: proves the frame was freed.
struct Witness {
    int* freed;
    ~Witness() { ++*freed; }
};

Routine every(Ticker* self, double seconds, int count) {
    for (int i = 0; i < count; ++i) {
        co_await eng::seconds(seconds);
        self->ticks.push_back(eng::Time::frame_count());
    }
}

Routine every_real(Ticker* self, double seconds, int count) {
    for (int i = 0; i < count; ++i) {
        co_await eng::realtime_seconds(seconds);
        self->ticks.push_back(eng::Time::frame_count());
    }
}

Routine each_frame(Ticker* self, int* freed) {
    Witness w{freed};
    self->ticks.push_back(eng::Time::frame_count());  // runs at once, before the first wait
    for (;;) {
        co_await eng::next_frame();
        self->ticks.push_back(eng::Time::frame_count());
    }
}

struct Routines : ::testing::Test {
    eng::Runtime rt;
    Ticker* ticker = nullptr;
    int freed = 0;  // outlives the run, so frames freed at shutdown may still count
    void SetUp() override { ticker = GameObject::create("T")->add_component<Ticker>(); }
};

TEST_F(Routines, RunAtOnceThenOncePerFrameAfterUpdate) {
    ticker->start_routine(each_frame(ticker, &freed));
    EXPECT_EQ(ticker->ticks, (std::vector<std::int64_t>{0}));
    rt.frames(3, dt);
    EXPECT_EQ(ticker->ticks, (std::vector<std::int64_t>{0, 1, 2, 3}));
}

TEST_F(Routines, TenWaitsOfATenthEndWhereOneSecondHasPassed) {
    ticker->start_routine(every(ticker, 0.1, 10));
    rt.frames(120, dt);
    ASSERT_EQ(ticker->ticks.size(), 10u);
    EXPECT_EQ(ticker->ticks.back(), 60) << "frame 60 is the first at or past 1.0 s";
}

TEST_F(Routines, ARoutineStartedByARoutineKeepsItsTime) {
    struct Chain {
        static Routine tick(Ticker* self) {
            co_await eng::seconds(1.0 / 3);
            self->ticks.push_back(eng::Time::frame_count());
            if (self->ticks.size() < 6) self->start_routine(tick(self));
        }
    };
    ticker->start_routine(Chain::tick(ticker));
    rt.frames(200, dt);
    ASSERT_EQ(ticker->ticks.size(), 6u);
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
    auto* other = GameObject::create("U")->add_component<Ticker>();
    ticker->start_routine(every(ticker, 1.0, 100));
    other->start_routine(every_real(other, 1.0, 100));
    auto* frames = GameObject::create("V")->add_component<Ticker>();
    frames->start_routine(each_frame(frames, &freed));
    rt.frames(120, dt);
    EXPECT_EQ(int(ticker->ticks.size()), c.scaled_ticks);
    EXPECT_EQ(int(other->ticks.size()), c.real_ticks);
    EXPECT_EQ(frames->ticks.size(), 121u) << "frame waits run whatever the scale";
}

INSTANTIATE_TEST_SUITE_P(Scales, RoutineTimeScale,
                         ::testing::Values(TimeScaleCase{1.0f, 2, 2}, TimeScaleCase{0.5f, 1, 2},
                                           TimeScaleCase{2.0f, 4, 2}, TimeScaleCase{0.00001f, 0, 2},
                                           TimeScaleCase{0.0f, 0, 2}));

TEST_F(Routines, NearFrozenScaleHoldsScaledTimePracticallyStill) {
    eng::Time::set_time_scale(0.00001f);
    rt.frames(600, dt);  // ten real seconds
    EXPECT_LT(eng::Time::time(), 0.001);
    EXPECT_NEAR(eng::Time::realtime_since_startup(), 10.0, 1e-6);
    EXPECT_EQ(eng::Time::frame_count(), 600);
}

struct CutCase {
    const char* name;
    std::function<void(GameObject*)> cut;
};

class RoutineCut : public Routines, public ::testing::WithParamInterface<CutCase> {};

TEST_P(RoutineCut, EndsTheRoutineAndFreesItsFrame) {
    GameObject* parent = GameObject::create("P");
    ticker->game_object().set_parent(parent);
    ticker->start_routine(each_frame(ticker, &freed));
    rt.frames(2, dt);
    eng::Ref<Ticker> alive = ticker;
    GetParam().cut(parent);
    rt.frame(dt);
    auto seen = alive ? alive->ticks.size() : 0;
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(rt.routines().count(), 0u);
    if (GetParam().name != std::string("destroy")) {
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
    struct Self {
        static Routine run(Ticker* t, int* freed) {
            Witness w{freed};
            co_await eng::next_frame();
            t->game_object().set_active(false);
            t->ticks.push_back(99);  // still runs: the frame is not freed mid-step
            co_await eng::next_frame();
            t->ticks.push_back(100);
        }
    };
    ticker->start_routine(Self::run(ticker, &freed));
    rt.frames(3, dt);
    EXPECT_EQ(ticker->ticks, (std::vector<std::int64_t>{99}));
    EXPECT_EQ(freed, 1);
}

TEST_F(Routines, StopRoutineAndStopAllLeaveOthersAlone) {
    auto* other = GameObject::create("U")->add_component<Ticker>();
    auto id = ticker->start_routine(each_frame(ticker, &freed));
    ticker->start_routine(every(ticker, 0.05, 100));
    other->start_routine(each_frame(other, &freed));
    ticker->stop_routine(id);
    EXPECT_EQ(freed, 1);
    ticker->stop_all_routines();
    EXPECT_EQ(rt.routines().count(), 1u);
    rt.frames(2, dt);
    EXPECT_EQ(other->ticks.size(), 3u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedWithAMessage) {
    ticker->game_object().set_active(false);
    EXPECT_EQ(ticker->start_routine(each_frame(ticker, &freed)), 0u);
    EXPECT_EQ(freed, 0) << "never started, so its body never ran";
    EXPECT_TRUE(eng::Log::contains("routine not started"));
}

TEST_F(Routines, InvokeCallsARegisteredMethodAfterScaledSeconds) {
    ticker->invoke("Ping", 0.5f);
    EXPECT_TRUE(ticker->is_invoking("Ping"));
    rt.frames(29, dt);
    EXPECT_EQ(ticker->called, 0);
    rt.frames(1, dt);
    EXPECT_EQ(ticker->called, 1);
    ticker->invoke("Ping", 0.1f);
    ticker->cancel_invoke("Ping");
    rt.frames(30, dt);
    EXPECT_EQ(ticker->called, 1);
    ticker->invoke("Nope", 0);
    rt.frames(2, dt);
    EXPECT_TRUE(eng::Log::contains("no method 'Nope'"));
}

}  // namespace
