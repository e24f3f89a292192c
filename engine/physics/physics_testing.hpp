#pragma once
// Helpers for tests: put a body where a trigger is and step, or hand a component
// a contact or trigger event directly, without arranging the physics for it.
#include "engine/core/runtime.hpp"
#include "engine/physics/collider.hpp"

namespace eng::physics_test {

// Moves `body` (its root pose) so `collider` (one of its colliders) is centred in
// `trigger`, then runs `frames` frames of `dt`.
void place_inside(GameObject& body, const Collider& collider, const Collider& trigger, Runtime& rt, int frames = 3,
                  double dt = 1.0 / 60);
// Moves `body` far away (100 km up) and runs `frames` frames.
void move_away(GameObject& body, Runtime& rt, int frames = 3, double dt = 1.0 / 60);

// on_collision_enter for `self`'s object (and its body's): `other` touched it at
// `relative_speed` m/s, head on along `self`'s forward axis.
void inject_collision(Collider& self, Collider& other, float relative_speed);
// Both sides of a contact, as a real one would be delivered.
void inject_contact(Collider& a, Collider& b, float relative_speed);
// on_trigger_enter/exit for the trigger and the other collider, as the step does it.
void inject_trigger_enter(Collider& trigger, Collider& other);
void inject_trigger_exit(Collider& trigger, Collider& other);

}  // namespace eng::physics_test
