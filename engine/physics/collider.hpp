#pragma once
// Colliders give an object a shape in the physics world. A collider belongs to the
// nearest enabled Rigidbody on its own object or above it; without one it is static.
// A trigger collider has no contact response and reports enters and exits instead.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace eng {

class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct ColliderNative;
}

enum class ColliderKind { box, sphere, capsule, mesh, heightfield };

class Collider : public Component {
public:
    ~Collider() override;

    bool is_trigger = false;
    Vec3 center{};  // local offset of the shape

    virtual ColliderKind kind() const = 0;
    // The body that moves this collider, or nullptr for a static one.
    Rigidbody* attached_rigidbody() const;
    // Shape centre in world space.
    Vec3 world_center() const;

    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderNative* native_ = nullptr;
    // The body found by the last walk up the parents, good while nothing in the
    // hierarchy or among the bodies changed since (see body_epoch()).
    mutable Rigidbody* body_ = nullptr;
    mutable std::uint64_t body_epoch_ = 0;
};

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::one();
    ColliderKind kind() const override { return ColliderKind::box; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderKind kind() const override { return ColliderKind::sphere; }
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis: 0 x, 1 y, 2 z
    ColliderKind kind() const override { return ColliderKind::capsule; }
};

}  // namespace eng
