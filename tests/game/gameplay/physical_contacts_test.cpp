// The same race endings and damage, reached through the physics world instead of
// handed to the components: the bike is put into a trigger volume or against a
// vehicle and the world reports the contact, so tags, triggers and bodies must be
// wired the way the components expect.
#include <string>

#include "engine/core/time.hpp"
#include "tests/game/gameplay/race_fixture.hpp"

using test::must;
using test::RaceTest;

namespace {

struct PhysicalContacts : RaceTest {
    static eng::Rigidbody& body_of(eng::GameObject& vehicle) {
        return must(vehicle.get_component<eng::Rigidbody>(), "body of " + vehicle.path());
    }
    static eng::Rigidbody& bike() { return body_of(player()); }
    // Puts a vehicle's tagged collider (not its root) at `where`, still.
    static void place(eng::GameObject& vehicle, const char* tag, eng::Vec3 where) {
        const eng::Vec3 offset = body_collider(vehicle, tag).transform().position() - vehicle.transform().position();
        body_of(vehicle).velocity = {};
        body_of(vehicle).move_position(where - offset);
    }
    static void place_body_at(eng::Vec3 where) { place(player(), "Player", where); }
    static eng::Vec3 centre(eng::Collider& zone) { return zone.transform().position(); }
};

TEST_P(PhysicalContacts, TheOpponentReachingTheLineFirstMakesThePlayersCrossingASecondPlace) {
    race();
    place(opponent(), "Enemy", centre(fail_zone()));
    frames(10);
    EXPECT_FALSE(shown(c().level_fail)) << "fail zones are for the player only";
    place(opponent(), "Enemy", centre(finish()));
    frames(10);
    EXPECT_TRUE(c().beat_player);
    place_body_at(centre(finish()));
    frames(80);
    EXPECT_TRUE(failed_with(c().secondReason));
}

TEST_P(PhysicalContacts, RidingIntoTheFinishLineOrAFailZoneEndsTheRace) {
    for (bool finish_line : {true, false}) {
        SCOPED_TRACE(finish_line ? "finish line" : "fail zone");
        race();
        place_body_at(centre(finish_line ? finish() : fail_zone()));
        frames(15);
        if (finish_line) {
            EXPECT_EQ(eng::Time::time_scale(), 0.5f) << "the completion sequence runs";
        } else {
            EXPECT_TRUE(failed_with(c().hitReason));
        }
    }
}

TEST_P(PhysicalContacts, RammingTheOpponentTakesItsHealth) {
    race();
    eng::GameObject& rival = opponent();
    const float bar = opponent_bar().transform().local_scale().z;
    place_body_at(rival.transform().position() - rival.transform().forward() * 2.0f + eng::Vec3{0, 0.3f, 0});
    bike().velocity = rival.transform().forward() * 12.0f;
    frames(30);
    EXPECT_LT(opponent_bar().transform().local_scale().z, bar);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PhysicalContacts,
                         ::testing::Values(test::SceneKind::fixture, test::SceneKind::main_scene), test::scene_name);

// The fixture has no traffic.
struct TrafficContacts : PhysicalContacts {};

TEST_P(TrafficContacts, RunningIntoATrafficCarDamagesTheBike) {
    race();
    eng::GameObject& car = must(eng::GameObject::find_with_tag("TrafficCar"), "traffic car");
    eng::Image& health = must(c().healthFiller.get(), "health bar");
    const float before = health.fill_amount;
    place_body_at(car.transform().position() - car.transform().forward() * 3.0f + eng::Vec3{0, 0.3f, 0});
    // Closing on it at 15 m/s, whatever its own pace.
    bike().velocity = body_of(car).velocity + car.transform().forward() * 15.0f;
    frames(30);
    EXPECT_LT(health.fill_amount, before);
    EXPECT_TRUE(c().hit_hurdle);
}

INSTANTIATE_TEST_SUITE_P(Scenes, TrafficContacts, ::testing::Values(test::SceneKind::main_scene), test::scene_name);

}  // namespace
