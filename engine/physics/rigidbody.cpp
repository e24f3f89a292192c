/*
 * Keeps a body's membership of the physics world in step with its enabled state, and collects the
 * pushes scripts give it. The force methods only add to pending sums, so several calls before a
 * step combine; nothing moves until the world uses them. Linear pushes are reduced to a force or
 * an impulse at once, with the mass as it is at the call.
 */
#include "engine/physics/rigidbody.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/physics/physics_world.hpp"

namespace eng {

ENG_REGISTER(Rigidbody) {
    REG_FIELD(mass);
    REG_FIELD(drag);
    REG_FIELD(angular_drag);
    REG_FIELD(use_gravity);
    REG_FIELD(is_kinematic);
    REG_FIELD(velocity);
    REG_FIELD(angular_velocity);
    REG_FIELD(freeze_rotation_x);
    REG_FIELD(freeze_rotation_y);
    REG_FIELD(freeze_rotation_z);
    REG_FIELD(center_of_mass);
    REG_OPTIONAL(min_contact_speed);
}

Rigidbody::~Rigidbody() {
    // world_ is null while the body is in no world, so destroying one that was never enabled does
    // nothing.
    if (world_) world_->remove(*this);
}

void Rigidbody::on_enable() { PhysicsWorld::get().add(*this); }

void Rigidbody::on_disable() {
    if (world_) world_->remove(*this);
}

// NaN, infinite, zero and negative masses all become 0.001, so the mass-scaled modes stay finite.
float Rigidbody::effective_mass() const { return std::isfinite(mass) && mass > 1e-3f ? mass : 1e-3f; }

void Rigidbody::add_force(Vec3 f, ForceMode mode) {
    switch (mode) {
        case ForceMode::force: force_ += f; break;
        case ForceMode::acceleration: force_ += f * effective_mass(); break;
        case ForceMode::impulse: impulse_ += f; break;
        case ForceMode::velocity_change: impulse_ += f * effective_mass(); break;
    }
}

void Rigidbody::add_relative_force(Vec3 local_force, ForceMode mode) {
    add_force(transform().rotation() * local_force, mode);
}

void Rigidbody::add_torque(Vec3 t, ForceMode mode) {
    switch (mode) {
        case ForceMode::force: torque_ += t; break;
        // Kept apart from torque_ because no inertia is applied here to turn it into a torque.
        case ForceMode::acceleration: angular_acceleration_ += t; break;
        case ForceMode::impulse: angular_impulse_ += t; break;
        case ForceMode::velocity_change: angular_velocity_change_ += t; break;
    }
}

void Rigidbody::add_force_at_position(Vec3 f, Vec3 world_point, ForceMode mode) {
    add_force(f, mode);
    Vec3 arm = world_point - world_center_of_mass();
    Vec3 t = cross(arm, f);
    if (mode == ForceMode::force || mode == ForceMode::acceleration) {
        // add_force scaled only its own copy of f, so the torque needs the mass too: 2 kg, f = (0,
        // 3, 0) and an arm of (1, 0, 0) give a torque of (0, 0, 6).
        if (mode == ForceMode::acceleration) t = t * effective_mass();
        torque_ += t;
    } else {
        if (mode == ForceMode::velocity_change) t = t * effective_mass();
        angular_impulse_ += t;
    }
}

void Rigidbody::set_kinematic(bool kinematic) {
    is_kinematic = kinematic;
    if (kinematic) velocity = angular_velocity = Vec3{};
}

Vec3 Rigidbody::world_center_of_mass() const {
    const Transform& tf = transform();
    // The offset is scaled, then rotated, then moved, so it follows the object's scale as well as
    // its pose.
    return tf.position() + tf.rotation() * scale(tf.lossy_scale(), center_of_mass);
}

Vec3 Rigidbody::point_velocity(Vec3 world_point) const {
    return velocity + cross(angular_velocity, world_point - world_center_of_mass());
}

void Rigidbody::move_position(Vec3 world) { transform().set_position(world); }
void Rigidbody::move_rotation(Quat world) { transform().set_rotation(world); }

}  // namespace eng
