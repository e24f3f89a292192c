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
    for (const GameObject* o = &game_object(); o; o = o->parent())
        for (Rigidbody* rb : o->get_components<Rigidbody>())
            if (rb->is_active_and_enabled()) return rb;
    return nullptr;
}

Vec3 Collider::world_center() const {
    const Transform& tf = transform();
    return tf.position() + tf.rotation() * scale(tf.lossy_scale(), center);
}

}  // namespace eng
