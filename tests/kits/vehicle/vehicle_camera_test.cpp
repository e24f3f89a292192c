/*
 * Checks where the chase camera stands and what it points at, by comparing its transform with the
 * bike's after stepping the runtime. The fixture creates a straight road, a bike and a camera rig
 * that targets the bike; tests then change mode or rig settings and run at least one frame before
 * measuring, since the camera is placed as frames run. Distances are checked along z because the
 * road runs that way and the bike faces along it.
 */
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/camera.hpp"
#include "kits/vehicle/vehicle_camera.hpp"
#include "tests/kits/vehicle/vehicle_fixture.hpp"

using eng::Vec3;

namespace {

struct ChaseCamera : ride::VehicleTest {
    // These initialisers create scene objects, which works because the base class, and the runtime
    // it holds, is constructed before them. The camera waits for SetUp.
    ride::Road road = ride::straight_road(2000);
    eng::GameObject* bike = ride::make_bike("Player", {0, 0.05f, 0});
    eng::VehicleCamera* cam = nullptr;
    void SetUp() override {
        cam = eng::GameObject::create("Chase Camera")->add_component<eng::VehicleCamera>();
        cam->set_target(bike);
        seconds(0.5);
    }
    Vec3 eye() const { return cam->transform().position(); }
    float looks_at_bike() const {
        // The cosine of the angle between the view direction and the bike's origin: 1 is dead
        // centre, 0.95 about 18 degrees off and 0.99 about 8.
        return dot(cam->transform().forward(), eng::normalized(bike->transform().position() - eye()));
    }
};

TEST_F(ChaseCamera, ThirdPersonSitsBehindAndAboveAtTheSetDistanceAndHeight) {
    cam->set_third_person(3.2f, 1.4f);
    // Puts the camera in its place at once, so a single frame is enough before measuring; the
    // later change is given two seconds to glide.
    cam->snap();
    rt.frame(dt);
    Vec3 p = bike->transform().position();
    EXPECT_NEAR(eye().z, p.z - 3.2f, 0.05f);
    EXPECT_NEAR(eye().y, p.y + 1.4f, 0.05f);
    EXPECT_GT(looks_at_bike(), 0.95f);
    // Changed at run time, the camera glides to the new place.
    cam->third_person_distance = 3;
    cam->third_person_height = 2;
    seconds(2);
    EXPECT_NEAR(eye().z, bike->transform().position().z - 3, 0.05f);
    EXPECT_NEAR(eye().y, bike->transform().position().y + 2, 0.05f);
}

TEST_F(ChaseCamera, PulledBackRaisedAndLookingAheadItWidensAndTremblesWithSpeed) {
    cam->set_third_person(3.2f, 1.4f);  // what the game sets: the rig adds to it
    cam->pull_back = 2.5f;
    cam->raise = 1;
    cam->look_ahead = 10;
    cam->speed_fov = 12;
    cam->shake = 0.05f;
    eng::GameObject* eye_obj = eng::GameObject::create("Eye", &cam->game_object());
    auto* lens = eye_obj->add_component<eng::Camera>();
    lens->fov = 60;
    cam->snap();
    rt.frame(dt);
    Vec3 p = bike->transform().position();
    // The rig's offsets add to the set ones: 3.2 + 2.5 = 5.7 behind, and below 1.4 + 1 = 2.4
    // above.
    EXPECT_NEAR(eye().z, p.z - 5.7f, 0.05f);
    EXPECT_NEAR(eye().y, p.y + 2.4f, 0.05f);
    // It aims down the road, past the rider: the bike sits low in the picture.
    Vec3 aim = eng::normalized(Vec3{0, 1, p.z + 10} - eye());
    // The aim point is 1 m up and look_ahead = 10 m in front of the bike; 0.999 allows under 3
    // degrees of error.
    EXPECT_GT(dot(cam->transform().forward(), aim), 0.999f);
    EXPECT_NEAR(lens->fov, 60, 0.01f) << "standing: the set view";

    auto& vc = controller(bike);
    vc.max_speed = 80;
    vc.throttle = 1;
    seconds(15);
    ASSERT_GT(vc.speed, 79);
    // At max_speed the whole speed_fov is added: 60 + 12 = 72.
    EXPECT_NEAR(lens->fov, 72, 0.5f) << "wider at top speed";
    // The tremble: the eye wanders a few centimetres about its smoothed place.
    float wander = 0;
    for (int i = 0; i < 30; ++i) {
        rt.frame(dt);
        Vec3 ideal = bike->transform().position() - Vec3{0, 0, 5.7f} + Vec3{0, 2.4f, 0};
        // Only x and y are compared. Along z the camera may trail a moving bike, and that lag
        // would swamp a tremble of centimetres.
        wander = std::max(wander, std::hypot(eye().x - ideal.x, eye().y - ideal.y));
    }
    EXPECT_GT(wander, 0.01f);
    EXPECT_LT(wander, 0.1f);
    vc.throttle = 0;
    vc.brake = 1;
    seconds(5);
    EXPECT_NEAR(lens->fov, 60, 0.01f) << "back to the set view once stopped";
}

TEST_F(ChaseCamera, FollowsTheBikeAsItRides) {
    controller(bike).throttle = 1;
    seconds(5);
    EXPECT_GT(bike->transform().position().z, 40);
    // The wide tolerance leaves room for the camera to lag behind a bike that is still gaining
    // speed.
    EXPECT_NEAR(eye().z, bike->transform().position().z - cam->third_person_distance, 3.0f);
    EXPECT_GT(looks_at_bike(), 0.9f);
}

TEST_F(ChaseCamera, NextModeCyclesThroughEveryModeAndBack) {
    using M = eng::CameraMode;
    std::vector<M> seen;
    for (int i = 0; i < 4; ++i) {
        cam->next_mode();
        // The mode changes at once, but the position checks below need a frame run in the new
        // mode.
        rt.frame(dt);
        seen.push_back(cam->camera_mode());
        switch (cam->camera_mode()) {
            case M::first_person:
                EXPECT_LT(distance(eye(), bike->transform().position()), 2);
                EXPECT_GT(dot(cam->transform().forward(), bike->transform().forward()), 0.99f);
                break;
            case M::top:
                EXPECT_NEAR(eye().y - bike->transform().position().y, cam->top_height, 0.01f);
                EXPECT_LT(cam->transform().forward().y, -0.99f);
                break;
            case M::cinematic: EXPECT_GT(looks_at_bike(), 0.99f); break;
            case M::third_person: EXPECT_LT(eye().z, bike->transform().position().z); break;
        }
    }
    EXPECT_EQ(seen, (std::vector<M>{M::first_person, M::top, M::cinematic, M::third_person}));
}

TEST_F(ChaseCamera, CinematicHoldsAVantagePointThenMovesOnAhead) {
    cam->set_mode(int(eng::CameraMode::cinematic));
    rt.frame(dt);
    Vec3 first = eye();
    EXPECT_GT(first.z, bike->transform().position().z) << "waits ahead of the bike";
    controller(bike).throttle = 1;
    seconds(1);
    // Exact equality is meant: while the bike rides, the camera may turn to watch it but must not
    // move at all.
    EXPECT_EQ(eye(), first) << "a fixed vantage point";
    EXPECT_GT(looks_at_bike(), 0.99f);
    seconds(8);
    EXPECT_NE(eye(), first);
    EXPECT_GT(eye().z, bike->transform().position().z - cam->cinematic_range);
}

TEST_F(ChaseCamera, CinematicUsesTheSceneVantagePointsWhenGiven) {
    auto* spot = eng::GameObject::create("Spot");
    spot->transform().set_position({8, 3, 30});
    auto* behind = eng::GameObject::create("Behind");
    behind->transform().set_position({8, 3, -10});
    // The point behind the bike is listed first, so taking the first entry would fail; the bike is
    // near z = 0, and the one ahead at z = 30 must be chosen.
    cam->cinematic_points = {behind, spot};
    cam->set_mode(3);
    rt.frame(dt);
    EXPECT_EQ(eye(), (Vec3{8, 3, 30}));
}

TEST_F(ChaseCamera, BadModeFallsBackToThirdPerson) {
    cam->set_mode(9);
    EXPECT_EQ(cam->camera_mode(), eng::CameraMode::third_person);
    EXPECT_TRUE(eng::Log::contains("no camera mode 9"));
    cam->set_target(nullptr);
    rt.frame(dt);  // nothing to follow: stays put
}

}  // namespace
