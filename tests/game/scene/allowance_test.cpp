// The time allowances are tuned so that the careful autopilot on the first bike
// reaches the finish with at least a quarter of the allowance left. Riding a
// level takes a while, so two levels ride here: the first, and the first with
// roadside barriers. tools/levelgen/measure.py rides them all on a release build.
#include "game/gameplay/Vexo_Time_Script.hpp"
#include "kits/vehicle/vehicle_ai.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "tests/game/scene/main_scene_fixture.hpp"

struct Allowance : test::MainSceneTest, ::testing::WithParamInterface<int> {};

TEST_P(Allowance, TheCarefulAutopilotFinishesWithAQuarterOfItLeft) {
    const int n = GetParam();
    load_level(n);
    const double start = eng::Time::time();
    const int allowance = gsh()->timeAllow[n - 1];
    eng::GameObject* bike = gsh()->Player.get();
    auto* vc = bike->get_component<eng::VehicleController>();
    while (!vc->can_drive && eng::Time::time() - start < 10) rt.frame(dt);
    ASSERT_TRUE(vc->can_drive) << "the countdown never handed over";

    eng::VehicleAI* ai = eng::VehicleAI::enable_on(*bike, level().path.get());
    ai->carefulness = 0.7f;
    while (!ai->finished && eng::Time::time() - start < allowance) rt.frame(dt);
    ASSERT_TRUE(ai->finished) << "still riding at " << ai->progress << " m after " << allowance << " s";

    const double taken = eng::Time::time() - start;
    const float left = gsh()->level_timer()->TimerVal;
    EXPECT_NEAR(left, allowance - taken, 1.0) << "the level timer runs from the start";
    EXPECT_GE(left, float(allowance / 4)) << "finished after " << taken << " s of " << allowance;
}

INSTANTIATE_TEST_SUITE_P(Levels, Allowance, ::testing::Values(1, 4),
                         [](const auto& info) { return "level_" + std::to_string(info.param); });
