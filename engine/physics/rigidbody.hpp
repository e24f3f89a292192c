#pragma once
// A body moved by the physics world. Its fields are live: the world reads them
// before every step (so a script may simply assign `velocity`), and writes the
// resulting velocities back after it. A kinematic body follows its Transform and
// pushes dynamic bodies aside; its velocity reads how fast it moved there (set
// before each step; an assigned one is ignored); switching to kinematic stops the
// body dead.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace eng {

class PhysicsWorld;

namespace physics_detail {
struct BodyNative;
}

enum class ForceMode { force, acceleration, impulse, velocity_change };

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1.0f;  // kg
    float drag = 0.0f;  // per second
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool is_kinematic = false;
    Vec3 velocity{};          // m/s, world space
    Vec3 angular_velocity{};  // rad/s, world space
    bool freeze_rotation_x = false;
    bool freeze_rotation_y = false;
    bool freeze_rotation_z = false;
    Vec3 center_of_mass{};  // local offset
    // Contact starts closing slower than this (m/s, along the contact normal) are
    // not reported to this body's objects: brushes and scrapes are not hits.
    float min_contact_speed = 0;

    // Forces act during the next step; impulses and velocity changes at its start.
    void add_force(Vec3 force, ForceMode mode = ForceMode::force);
    void add_relative_force(Vec3 local_force, ForceMode mode = ForceMode::force);
    void add_torque(Vec3 torque, ForceMode mode = ForceMode::force);
    void add_force_at_position(Vec3 force, Vec3 world_point, ForceMode mode = ForceMode::force);

    void set_kinematic(bool kinematic);
    Vec3 world_center_of_mass() const;
    // Velocity of a world point riding on the body.
    Vec3 point_velocity(Vec3 world_point) const;
    // Places the body at once (also for dynamic ones: a teleport keeping velocity).
    void move_position(Vec3 world);
    void move_rotation(Quat world);

    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;
    float effective_mass() const;

    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyNative* native_ = nullptr;
    // Pending for the next step, world space.
    Vec3 force_{}, impulse_{};
    Vec3 torque_{}, angular_impulse_{};
    Vec3 angular_acceleration_{}, angular_velocity_change_{};
};

}  // namespace eng
