/*
 * Steps image fades through the runtime and checks when they land, what alpha they leave, and how
 * they get on with waits, a slowed clock, newer fades and destroyed images. Starting a fade hands
 * it to a runner service in the runtime, and the alpha then moves only as frames are run; a fade
 * of no length sets its value at once. Frames are 1/60 s, so a fade of 1 s lands on the 60th.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/image.hpp"
#include "kits/tween/tween.hpp"

using eng::GameObject;
using eng::Tween;

namespace {

constexpr double dt = 1.0 / 60;

struct Fade : ::testing::Test {
    eng::Runtime rt;
    eng::Image* img = nullptr;
    void SetUp() override { img = GameObject::create("ScreenFade")->add_component<eng::Image>(); }
};

TEST_F(Fade, ReachesExactlyItsValueAtItsDuration) {
    int completions = 0;
    Tween::fade(*img, 0.0f, 1.0f, [&completions] { ++completions; });
    // The fade is linear from full alpha, so 30 of 60 frames leave a half.
    rt.frames(30, dt);
    EXPECT_NEAR(img->alpha(), 0.5f, 1e-4);
    rt.frames(29, dt);
    EXPECT_GT(img->alpha(), 0.0f) << "one frame short";
    EXPECT_TRUE(Tween::is_fading(*img));
    rt.frame(dt);
    EXPECT_EQ(img->alpha(), 0.0f);
    EXPECT_FALSE(Tween::is_fading(*img));
    rt.frames(5, dt);
    EXPECT_EQ(completions, 1);
}

// The game's countdown: fade over 1 s, wait 1 s, then hide the fade. The wait and
// the fade must end on the same frame.
struct Countdown : eng::Component {
    static eng::Routine run(Countdown*, eng::Image* img) {
        Tween::fade(*img, 0.0f, 1.0f);
        co_await eng::seconds(1);
        img->game_object().set_active(false);
    }
};

TEST_F(Fade, EndsOnTheFrameAWaitOfTheSameLengthEnds) {
    auto* c = GameObject::create("Controller")->add_component<Countdown>();
    rt.frame(dt);
    c->start_routine(Countdown::run(c, img));
    // The limit of 200 keeps a wait that never ends from hanging the test.
    std::int64_t frames = 0;
    while (img->game_object().active_self() && frames < 200) rt.frame(dt), ++frames;
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(img->alpha(), 0.0f) << "the fade kept running on the hidden object and landed";
}

TEST_F(Fade, StandsStillUnderTheNearFrozenTimeScale) {
    Tween::fade(*img, 0.0f, 0.5f);
    rt.frames(6, dt);
    float before = img->alpha();
    eng::Time::set_time_scale(0.00001f);
    // These 600 frames are 10 s of real steps but only 0.0001 s of scaled time, which moves a
    // half-second fade by 0.0002, inside the tolerance.
    rt.frames(600, dt);
    EXPECT_NEAR(img->alpha(), before, 1e-3);
    eng::Time::set_time_scale(1.0f);
    // Six frames before the slowdown and 24 after it make 30, the whole 0.5 s.
    rt.frames(24, dt);
    EXPECT_EQ(img->alpha(), 0.0f) << "and picks up where it stood";
}

TEST_F(Fade, ANewerFadeOnTheSameImageReplacesTheOlder) {
    bool old_done = false;
    Tween::fade(*img, 0.0f, 1.0f, [&old_done] { old_done = true; });
    rt.frames(30, dt);
    Tween::fade(*img, 1.0f, 0.5f);
    rt.frame(dt);
    EXPECT_GT(img->alpha(), 0.5f) << "starts from where the first had got to";
    rt.frames(29, dt);
    EXPECT_EQ(img->alpha(), 1.0f);
    // Runs past the time the first fade would have landed, to show that it neither pulls the alpha
    // down again nor calls its callback.
    rt.frames(60, dt);
    EXPECT_EQ(img->alpha(), 1.0f);
    EXPECT_FALSE(old_done);

    auto* other = GameObject::create("Other")->add_component<eng::Image>();
    Tween::fade(*img, 0.0f, 1.0f);
    Tween::fade(*other, 0.0f, 1.0f);
    EXPECT_EQ(rt.service<eng::TweenRunner>().count(), 2u) << "fades on different images run side by side";
}

TEST_F(Fade, ZeroDurationDestroyedTargetAndBadNumbers) {
    Tween::fade(*img, 0.25f, 0.0f);
    EXPECT_EQ(img->alpha(), 0.25f) << "at once";
    // A duration that is not a number leaves the alpha untouched.
    Tween::fade(*img, 2.0f, std::nanf(""));
    EXPECT_EQ(img->alpha(), 0.25f);
    Tween::fade(*img, 1.0f, 1.0f);
    eng::destroy(&img->game_object());
    // The fade has most of its second left, so the runner must drop it because its image is gone.
    rt.frames(3, dt);
    EXPECT_EQ(rt.service<eng::TweenRunner>().count(), 0u);
}

}  // namespace
