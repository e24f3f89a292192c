#pragma once
// What contact and trigger callbacks and scene queries hand to game code.
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point;
    Vec3 normal;           // points from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
};

// Handed to on_collision_enter: everything is about the *other* side of the contact.
struct Collision {
    Collider* collider = nullptr;
    GameObject* game_object = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;     // the other collider's body, if it has one
    Collider* this_collider = nullptr;  // our side of the contact
    Vec3 relative_velocity;             // ours minus theirs, just before the contact (m/s)
    std::vector<ContactPoint> contacts;

    float relative_speed() const { return length(relative_velocity); }
};

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
};

// Filters for rays and overlap tests.
struct QueryOptions {
    bool include_triggers = false;
    const Rigidbody* ignore_body = nullptr;  // skip every collider of this body
    bool include_static = true;
    bool include_bodies = true;
};

}  // namespace eng
