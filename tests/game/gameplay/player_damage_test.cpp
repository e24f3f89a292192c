// Contacts of the player's vehicle, the wreck sequences and the hit continuation.
#include <cmath>

#include "engine/core/time.hpp"
#include "game/gameplay/Vexo_Player_Hit_Script.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "tests/game/gameplay/race_fixture.hpp"

using test::must;
using test::RaceTest;

namespace {

// Injects collisions into the player's collider at a chosen speed and follows what they do to the
// health bar, the controls and the dialogs. Traffic and hurdles drain the bar by the hit script's
// rate; a contact above speed 40 takes the controls away for 3 s, and the one that empties the bar
// starts a wreck. A wreck ends in a continuation offer or in failure, depending on the mode and on
// whether the continuation was used. ride() has to run first, since it provides the script and the
// obstacle the helpers use.
constexpr eng::Color red{1, 0, 0, 1};
constexpr eng::Color white{1, 1, 1, 1};

struct PlayerDamage : RaceTest {
    eng::Collider* car = nullptr;

    // The fixture's bikes carry no hit script (their chassis touches the untagged ground);
    // the game's bikes carry one with their own damage rate.
    void ride(const std::map<std::string, int>& stored = {}) {
        race(stored);
        if (!player().get_component<Vexo_Player_Hit_Script>())
            player().add_component<Vexo_Player_Hit_Script>()->damageRate = 0.1f;
        // The run-up to the race may already have touched something, which would hide a contact
        // that fails to set the flag.
        c().hit_hurdle = false;
        car = obstacle("TrafficCar");
    }
    static Vexo_Player_Hit_Script& hit_script() { return *player().get_component<Vexo_Player_Hit_Script>(); }
    static eng::Collider* obstacle(const char* tag) {
        eng::GameObject* o = eng::GameObject::create(std::string("Thing_") + tag);
        o->set_tag(tag);
        return o->add_component<eng::BoxCollider>();
    }
    static eng::Image& health() { return must(c().healthFiller.get(), "health bar"); }
    static eng::VehicleController& vehicle() {
        return must(player().get_component<eng::VehicleController>(), "vehicle controller");
    }
    void hit(eng::Collider& other, float speed = 10) {
        // Set just before the contact, because the outcome depends on the speed at that moment.
        vehicle().speed = speed;
        eng::physics_test::inject_collision(player_collider(), other, 3);
    }
    void wreck(float speed = 10) {
        // 0.05 is less than the added script's 0.1, so one contact empties the bar; the default
        // speed of 10 stays clear of the speed crash.
        health().fill_amount = 0.05f;
        hit(*car, speed);
    }
};

TEST_P(PlayerDamage, OnlyTrafficAndHurdlesDamageButEveryContactCountsAsTouched) {
    struct Case {
        const char* tag;
        bool remove_damage;
        bool touched;
        bool damaged;
    };
    ride();
    const float rate = hit_script().damageRate;
    for (Case k : {Case{"TrafficCar", false, true, true},
                   {"hurdle", false, true, true},
                   {"Enemy", false, true, false},
                   {"Untagged", false, true, false},
                   {"TrafficCar", true, false, false}}) {
        c().isRemoveDamage = k.remove_damage;
        c().hit_hurdle = false;
        health().fill_amount = 1;
        eng::Log::clear();
        hit(*obstacle(k.tag), 12);
        EXPECT_EQ(c().hit_hurdle, k.touched) << k.tag;
        EXPECT_NEAR(health().fill_amount, k.damaged ? 1 - rate : 1, 1e-5) << k.tag;
        // With damage removed a contact leaves no trace at all: no flag, no loss and no log line,
        // while a harmless one still sets the flag and logs.
        EXPECT_EQ(eng::Log::contains("Hit car speed === "), !k.remove_damage) << k.tag;
    }
}

TEST_P(PlayerDamage, TheBarTurnsRedOnTheContactAfterItFallsTo0Point3) {
    ride();
    hit_script().damageRate = 0.1f;
    health().fill_amount = 0.35f;
    hit(*car);
    // The colour follows the level before the loss: the first contact sees 0.35, above 0.3, and
    // the second sees 0.25.
    EXPECT_NEAR(health().fill_amount, 0.25f, 1e-5);
    EXPECT_NE(health().color, red);
    hit(*car);
    EXPECT_EQ(health().color, red);
    EXPECT_NEAR(health().fill_amount, 0.15f, 1e-5);
    const std::string rider = must(c().bikeAnimController->ASSS.get(), "rider audio").game_object().path();
    EXPECT_EQ(count(audio().clips_started(rider), "traffic_hit"), 2);
}

TEST_P(PlayerDamage, OnlyAboveFortyStartsTheSpeedCrash) {
    ride();
    // The limit is exclusive: exactly 40 keeps the controls, 40.5 loses them.
    for (float speed : {40.0f, 40.5f}) {
        health().fill_amount = 1;
        hit(*car, speed);
        const bool crash = speed > 40;
        EXPECT_EQ(vehicle().can_drive, !crash) << speed;
        EXPECT_EQ(controls_shown(), !crash) << speed;
        seconds(3.1);
        EXPECT_TRUE(vehicle().can_drive) << "control returns after 3 s";
        EXPECT_TRUE(controls_shown());
        EXPECT_FALSE(shown(c().screenFadeInOut));
    }
}

// The contact that empties the bar wrecks at once, whatever the rate: the game's own
// bikes' rates and a few more that do not divide 1 evenly in binary.
TEST_P(PlayerDamage, TheContactThatEmptiesTheBarWrecksForEveryRate) {
    ride();
    std::vector<float> rates = {0.1f, 0.2f, 0.3f, 1.0f / 3, 0.05f, 0.07f, 0.45f, 1.0f};
    for (const auto& bike : c().VehicleNo)
        if (auto* script = bike ? bike->get_component<Vexo_Player_Hit_Script>() : nullptr)
            rates.push_back(script->damageRate);
    for (float rate : rates) {
        SCOPED_TRACE("damage rate " + std::to_string(rate));
        // A new ride per rate, as the last pass ended in a wreck with its offer open.
        ride();
        hit_script().damageRate = rate;
        // Contacts needed, rounded up: 0.3 gives 3.33 and so 4, with 0.7, 0.4 and 0.1 left on the
        // way. The small slack keeps a quotient a hair above a whole number from adding a contact.
        const int to_empty = int(std::ceil(1.0 / rate - 1e-4));
        for (int n = 1; n < to_empty; ++n) {
            hit(*car);
            ASSERT_GT(health().fill_amount, 0.0f) << "contact " << n;
        }
        EXPECT_FALSE(c().bikeAnimController->crash);
        hit(*car);
        // Exactly zero: a rounding remainder from the repeated subtraction would leave the bar
        // just above it and put off the wreck.
        EXPECT_EQ(health().fill_amount, 0.0f) << "contact " << to_empty << " empties the bar";
        EXPECT_TRUE(c().bikeAnimController->crash) << "and wrecks";
        seconds(2.1);
        EXPECT_TRUE(shown(c().RewardedVideoDialogue));
    }
}

TEST_P(PlayerDamage, ContactsBehindAResultDialogHurtNothing) {
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "completed" : "failed");
        ride();
        if (complete)
            c().level_complete_dailoug();
        else
            c().level_fail_dailoug();
        seconds(0.5);
        // Taken from the dialog's state instead of assuming 1, so any change would come from the
        // contact.
        const float scale = eng::Time::time_scale();
        wreck(60);  // fast enough for a speed crash too
        frames(2);
        EXPECT_EQ(eng::Time::time_scale(), scale) << "no wreck's slow motion";
        seconds(3);
        EXPECT_FLOAT_EQ(health().fill_amount, 0.05f);
        EXPECT_FALSE(wreck_effect().active_self());
        EXPECT_FALSE(shown(c().RewardedVideoDialogue));
        EXPECT_TRUE(c().hit_hurdle) << "the contact still counts as touched";
    }
}

TEST_P(PlayerDamage, WrecksEndAfterTheirRealTimeLengths) {
    struct Case {
        int mode;
        bool used_continuation;
        int frames;  // real time at 60 frames a second
        eng::Ref<eng::GameObject> Vexo_Gameplay_Script_Handler::*shows;
    };
    using H = Vexo_Gameplay_Script_Handler;
    // Mode 0 offers a continuation once; after it, and in mode 1 from the start, the wreck fails
    // the level.
    for (Case k : {Case{0, false, 120, &H::RewardedVideoDialogue},
                   {0, true, 120, &H::hitReason},
                   {1, false, 128, &H::hitReason}}) {
        ride({{GC::ModePref, k.mode}});
        c().isRewardedVideo_hit = k.used_continuation;
        c().timeoverToFail = true;  // a wreck shows its own reason
        wreck();
        frames(2);
        EXPECT_TRUE(wreck_effect().active_self());
        EXPECT_EQ(eng::Time::time_scale(), 0.8f);
        // Two frames have run, so this stops two short of the end and the next four pass it: 118
        // and 122 for a length of 120.
        frames(k.frames - 4);
        EXPECT_FALSE(shown(c().*k.shows)) << " mode " << k.mode << ", used " << k.used_continuation;
        frames(4);
        EXPECT_TRUE(shown(c().*k.shows)) << " mode " << k.mode << ", used " << k.used_continuation;
        EXPECT_TRUE(kinematic());
        EXPECT_FALSE(wreck_effect().active_self());
        EXPECT_EQ(eng::Time::time_scale(), 1.0f);
        EXPECT_EQ(eng::Time::fixed_delta_time(), 0.02f);
    }
}

TEST_P(PlayerDamage, TheHitContinuationRefillsTheBarAndAddsTwentySeconds) {
    ride();
    wreck();
    seconds(2.1);
    ASSERT_TRUE(shown(c().RewardedVideoDialogue));
    EXPECT_FALSE(controls_shown());
    health().color = red;
    // With no frame in between, the 20 s are added exactly: 35 becomes 55.
    timer().TimerVal = 35;
    c().WatchVideoClicked_Hit();
    c().RewardedVideoComplete();
    EXPECT_FALSE(shown(c().RewardedVideoDialogue));
    EXPECT_EQ(health().fill_amount, 1);
    EXPECT_EQ(health().color, white);
    EXPECT_EQ(must(c().timerFiller_sprite.get(), "offer ring").fill_amount, 0);
    EXPECT_EQ(timer().TimerVal, 55);
    EXPECT_TRUE(controls_shown());
    EXPECT_FALSE(kinematic());
    EXPECT_TRUE(c().isRewardedVideo_hit);

    // The flag set by the first continuation stays on, so this wreck gets no offer.
    wreck();
    seconds(2.1);
    EXPECT_TRUE(failed_with(c().hitReason)) << "the second wreck fails at once";
}

TEST_P(PlayerDamage, DecliningTheHitOfferFailsWithTheHitReason) {
    ride();
    wreck();
    seconds(2.1);
    c().CrossButton();
    EXPECT_TRUE(failed_with(c().hitReason));
    EXPECT_FALSE(shown(c().RewardedVideoDialogue));
}

INSTANTIATE_TEST_SUITE_P(Scenes, PlayerDamage, ::testing::Values(test::SceneKind::fixture, test::SceneKind::main_scene),
                         test::scene_name);

}  // namespace
