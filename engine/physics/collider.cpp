/*
 * Ties a collider's life to the physics world and answers which body moves it and where it sits.
 * Enabling adds it to the world; disabling and destruction remove it, with world_ checked first
 * because a collider may not be in one.
 */
#include "engine/physics/collider.hpp"

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace eng {

ENG_REGISTER(Collider) {
    REG_FIELD(is_trigger);
    REG_FIELD(center);
}
ENG_REGISTER(BoxCollider) {
    REG_BASE(Collider);
    REG_FIELD(size);
}
ENG_REGISTER(SphereCollider) {
    REG_BASE(Collider);
    REG_FIELD(radius);
}
ENG_REGISTER(CapsuleCollider) {
    REG_BASE(Collider);
    REG_FIELD(radius);
    REG_FIELD(height);
    REG_FIELD(direction);
}

Collider::~Collider() {
    if (world_) world_->remove(*this);
}

void Collider::on_enable() { PhysicsWorld::get().add(*this); }

void Collider::on_disable() {
    if (world_) world_->remove(*this);
}

Rigidbody* Collider::attached_rigidbody() const {
    const std::uint64_t epoch = hierarchy_epoch();
    // A cached nullptr counts as an answer too, so a static collider does not repeat the walk
    // until the epoch moves on.
    if (body_epoch_ == epoch) return body_;
    body_ = nullptr;
    for (const GameObject* o = &game_object(); o && !body_; o = o->parent())
        for (auto& c : o->components())
            if (auto* rb = component_cast<Rigidbody>(c.get());
                rb && !rb->destroy_marked() && rb->is_active_and_enabled()) {
                body_ = rb;
                break;
            }
    body_epoch_ = epoch;
    return body_;
}

Vec3 Collider::world_center() const {
    const Transform& tf = transform();
    // Scale acts before rotation: a centre of (1, 0, 0) under scale 2 sits 2 units along the
    // object's rotated x axis.
    return tf.position() + tf.rotation() * scale(tf.lossy_scale(), center);
}

}  // namespace eng
