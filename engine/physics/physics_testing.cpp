/*
 * Drives physics for tests in two ways. Moves go through the Transform, a sync and then real
 * frames. Injected events call the world's deliver functions directly, so they record no pair,
 * leave is_inside unchanged and skip the min_contact_speed check.
 */
#include "engine/physics/physics_testing.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/physics_world.hpp"

namespace eng::physics_test {

void place_inside(GameObject& body, const Collider& collider, const Collider& trigger, Runtime& rt, int frames,
                  double dt) {
    // A body at (1,0,0) with its collider centred at (1,2,0) has offset (0,2,0); for a trigger at
    // (5,5,0) it is placed at (5,3,0).
    Vec3 offset = collider.world_center() - body.transform().position();
    body.transform().set_position(trigger.world_center() - offset);
    PhysicsWorld::get().sync_transforms();
    rt.frames(frames, dt);
}

void move_away(GameObject& body, Runtime& rt, int frames, double dt) {
    body.transform().set_position(body.transform().position() + Vec3{0, 100000, 0});
    PhysicsWorld::get().sync_transforms();
    rt.frames(frames, dt);
}

void inject_collision(Collider& self, Collider& other, float relative_speed) {
    Vec3 v = self.transform().forward() * relative_speed;
    // The normal opposes the velocity, as in a real contact seen from self.
    ContactPoint p{(self.world_center() + other.world_center()) * 0.5f, -self.transform().forward(), 0};
    PhysicsWorld::get().deliver_collision(self, other, v, {p});
}

void inject_contact(Collider& a, Collider& b, float relative_speed) {
    inject_collision(a, b, relative_speed);
    inject_collision(b, a, relative_speed);
}

void inject_trigger_enter(Collider& trigger, Collider& other) {
    PhysicsWorld::get().deliver_trigger(trigger, other, true);
}
void inject_trigger_exit(Collider& trigger, Collider& other) {
    PhysicsWorld::get().deliver_trigger(trigger, other, false);
}

}  // namespace eng::physics_test
