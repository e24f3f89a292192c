// Contacts of the player's vehicle, the wreck sequences and the hit continuation.
#include "engine/core/time.hpp"
#include "game/gameplay/Vexo_Player_Hit_Script.hpp"
#include "kits/vehicle/vehicle_controller.hpp"
#include "tests/game/gameplay/part2_helpers.hpp"

using test::RaceTest;

namespace {

constexpr eng::Color red{1, 0, 0, 1};
constexpr eng::Color white{1, 1, 1, 1};

// Contacts are injected into the physics layer, so no real collision has to be driven. ride()
// prepares a fresh race with one traffic car, hit() delivers one contact at a chosen speed, and
// wreck() delivers one that uses up the health that is left.
struct PlayerDamage : RaceTest {
    eng::Collider* car = nullptr;

    // The fixture's bikes carry no hit script (their chassis touches the untagged ground).
    void ride(const std::map<std::string, int>& stored = {}) {
        race(stored);
        c().Player->add_component<Vexo_Player_Hit_Script>()->damageRate = 0.1f;
        // Cleared after the race has started, so that a true value later can only come from a
        // contact made by the test.
        c().hit_hurdle = false;
        car = obstacle("TrafficCar");
    }
    static eng::Collider* obstacle(const char* tag) {
        eng::GameObject* o = eng::GameObject::create(std::string("Thing_") + tag);
        o->set_tag(tag);
        return o->add_component<eng::BoxCollider>();
    }
    static eng::Image& health() { return *c().healthFiller; }
    static eng::VehicleController& vehicle() { return *c().Player->get_component<eng::VehicleController>(); }
    void hit(eng::Collider& other, float speed = 10) {
        // The speed must be set before the contact is injected, because the hit is judged by the
        // speed the vehicle has at that moment.
        vehicle().speed = speed;
        eng::physics_test::inject_collision(player_collider(), other, 3);
    }
    void wreck(float speed = 10) {
        // What is left, 0.05, is less than the 0.1 a single contact costs, so one hit empties the
        // bar.
        health().fill_amount = 0.05f;
        hit(*car, speed);
    }
};

TEST_F(PlayerDamage, OnlyTrafficAndHurdlesDamageButEveryContactCountsAsTouched) {
    struct Case {
        const char* tag;
        bool remove_damage;
        bool touched;
        float fill;
    };
    // A damaging contact takes the full bar from 1 to 0.9. In the last row damage is switched off
    // and the contact is ignored altogether: it does not count as touched and logs no speed.
    for (Case k : {Case{"TrafficCar", false, true, 0.9f}, {"hurdle", false, true, 0.9f}, {"Enemy", false, true, 1},
                   {"Untagged", false, true, 1}, {"TrafficCar", true, false, 1}}) {
        ride();
        c().isRemoveDamage = k.remove_damage;
        eng::Log::clear();
        hit(*obstacle(k.tag), 12);
        EXPECT_EQ(c().hit_hurdle, k.touched) << k.tag;
        EXPECT_NEAR(health().fill_amount, k.fill, 1e-5) << k.tag;
        EXPECT_EQ(eng::Log::contains("Hit car speed === "), !k.remove_damage) << k.tag;
    }
}

TEST_F(PlayerDamage, TheBarTurnsRedOnTheContactAfterItFallsTo0Point3) {
    ride();
    // The colour is decided from the level before the contact's own damage. The first hit finds
    // 0.35 and leaves 0.25 without turning red; the second finds 0.25, turns the bar red and
    // leaves 0.15.
    health().fill_amount = 0.35f;
    hit(*car);
    EXPECT_NEAR(health().fill_amount, 0.25f, 1e-5);
    EXPECT_NE(health().color, red);
    hit(*car);
    EXPECT_EQ(health().color, red);
    EXPECT_NEAR(health().fill_amount, 0.15f, 1e-5);
    EXPECT_EQ(count(audio().clips_started(c().Player->path() + "/Rider"), "traffic_hit"), 2);
}

TEST_F(PlayerDamage, OnlyAboveFortyStartsTheSpeedCrash) {
    // The limit itself does not count: 40 keeps control, 40.5 loses it.
    for (float speed : {40.0f, 40.5f}) {
        ride();
        hit(*car, speed);
        const bool crash = speed > 40;
        EXPECT_EQ(vehicle().can_drive, !crash) << speed;
        EXPECT_EQ(controls_shown(), !crash) << speed;
        seconds(3.1);
        EXPECT_TRUE(vehicle().can_drive) << "control returns after 3 s";
        EXPECT_TRUE(controls_shown());
        EXPECT_FALSE(shown("/HUD/ScreenFade"));
    }
}

TEST_F(PlayerDamage, WrecksEndAfterTheirRealTimeLengths) {
    struct Case {
        int mode;
        bool used_continuation;
        // Counting frames separates real time from game time: 120 frames are 2 real seconds, but
        // at the wreck's 0.8 time scale only 1.6 game seconds. A timer on game time would
        // therefore end too late.
        int frames;  // real time at 60 frames a second
        const char* shows;
    };
    // In mode 0 the first wreck leads to the offer. Once the continuation has been used, or in
    // mode 1, the wreck goes straight to the fail dialog.
    for (Case k : {Case{0, false, 120, "/HUD/HitOffer"}, {0, true, 120, "/LevelFail/HitReason"},
                   {1, false, 128, "/LevelFail/HitReason"}}) {
        ride({{GC::ModePref, k.mode}});
        c().isRewardedVideo_hit = k.used_continuation;
        c().timeoverToFail = true;  // a wreck shows its own reason
        wreck();
        frames(2);
        EXPECT_TRUE(at(c().Player->path() + "/WreckEffect")->active_self());
        EXPECT_EQ(eng::Time::time_scale(), 0.8f);
        // With the 2 frames already run this stops 2 short of the expected end, and the next 4 go
        // 2 beyond it. For 120 that means nothing at frame 118 and the dialog by frame 122.
        frames(k.frames - 4);
        EXPECT_FALSE(shown(k.shows)) << k.shows << " mode " << k.mode;
        frames(4);
        EXPECT_TRUE(shown(k.shows)) << k.shows << " mode " << k.mode;
        EXPECT_TRUE(kinematic());
        EXPECT_FALSE(at(c().Player->path() + "/WreckEffect")->active_self());
        // The slow motion must be undone together with the physics step, or it would carry on
        // behind the dialog.
        EXPECT_EQ(eng::Time::time_scale(), 1.0f);
        EXPECT_EQ(eng::Time::fixed_delta_time(), 0.02f);
    }
}

TEST_F(PlayerDamage, TheHitContinuationRefillsTheBarAndAddsTwentySeconds) {
    ride();
    wreck();
    seconds(2.1);
    ASSERT_TRUE(shown("/HUD/HitOffer"));
    EXPECT_FALSE(controls_shown());
    health().color = red;
    // A known value on the clock makes the sum exact: 35 plus the 20 seconds of the continuation
    // is 55.
    timer().TimerVal = 35;
    c().WatchVideoClicked_Hit();
    c().RewardedVideoComplete();
    EXPECT_FALSE(shown("/HUD/HitOffer"));
    EXPECT_EQ(health().fill_amount, 1);
    EXPECT_EQ(health().color, white);
    EXPECT_EQ(c().timerFiller_sprite->fill_amount, 0);
    EXPECT_EQ(timer().TimerVal, 55);
    EXPECT_TRUE(controls_shown());
    EXPECT_FALSE(kinematic());
    EXPECT_TRUE(c().isRewardedVideo_hit);

    // The continuation has set isRewardedVideo_hit, so this wreck brings no second offer and ends
    // in the fail dialog.
    wreck();
    seconds(2.1);
    EXPECT_TRUE(failed_with("HitReason")) << "the second wreck fails at once";
}

TEST_F(PlayerDamage, DecliningTheHitOfferFailsWithTheHitReason) {
    ride();
    wreck();
    seconds(2.1);
    c().CrossButton();
    EXPECT_TRUE(failed_with("HitReason"));
    EXPECT_FALSE(shown("/HUD/HitOffer"));
}

}  // namespace
