/*
 * Steps a Runtime by hand and checks the clock it drives: how a frame's length is capped and
 * scaled, and how many fixed updates a stretch of scaled time yields.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"

namespace {

struct FixedCounter : eng::Component {
    int steps = 0;
    float last_dt = 0;
    void fixed_update() override {
        ++steps;
        last_dt = eng::Time::delta_time();
    }
};

TEST(Time, DeltaIsCappedThenScaled) {
    eng::Runtime rt;
    rt.frame(1.0);
    EXPECT_NEAR(eng::Time::delta_time(), 1.0 / 3, 1e-6);
    EXPECT_NEAR(eng::Time::unscaled_delta_time(), 1.0, 1e-6);
    eng::Time::set_time_scale(0.5f);
    rt.frame(0.1);
    EXPECT_NEAR(eng::Time::delta_time(), 0.05, 1e-6);
    // Scales out of range are clamped instead of refused: 500 becomes 100 and -1 becomes 0.
    eng::Time::set_time_scale(500);
    EXPECT_EQ(eng::Time::time_scale(), 100.0f);
    eng::Time::set_time_scale(-1);
    EXPECT_EQ(eng::Time::time_scale(), 0.0f);
}

TEST(Time, FixedStepsCoverScaledTimeAndANewLengthAppliesToTheNextStep) {
    eng::Runtime rt;
    auto* c = eng::GameObject::create("F")->add_component<FixedCounter>();
    rt.frames(60, 1.0 / 60);  // first frame only starts the component's accumulator share
    EXPECT_EQ(c->steps, 50);
    EXPECT_NEAR(c->last_dt, 0.02, 1e-6);
    eng::Time::set_time_scale(0.5f);
    eng::Time::set_fixed_delta_time(0.01f);  // slow motion: half time, half step
    int before = c->steps;
    // 60 frames of 1/60 s at half scale make 0.5 s of scaled time, and 0.5 / 0.01 gives the 50
    // steps.
    rt.frames(60, 1.0 / 60);
    EXPECT_EQ(c->steps - before, 50);
    EXPECT_NEAR(c->last_dt, 0.01, 1e-6);
}

}  // namespace
