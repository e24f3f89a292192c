#pragma once
// The run's physics world (Bullet underneath; nothing of it shows here). Reached as
// Runtime::current().service<PhysicsWorld>() or PhysicsWorld::get(); the engine
// calls fixed_step once per fixed step with that step's length.
//
// A step: apply added/removed colliders and bodies and changed fields; pull poses
// (kinematic bodies and moved static colliders follow their Transform, a dynamic
// body whose Transform was set by a script is teleported); step Bullet by exactly
// dt; push dynamic poses and velocities back to the Transforms; then deliver
// contact starts and trigger enters/exits, in that order.
//
// Events: a contact start goes to the components of each collider's object and of
// its body's object; a trigger enter/exit goes to the trigger's object and to the
// other collider's object and body object, once per collider pair. Triggers see
// colliders of other bodies (and static colliders, when the trigger itself rides
// on a body); they never see other triggers or colliders of their own body. A
// collider that is disabled, deactivated or destroyed leaves the world at once
// and gets no exit callback, nor does the trigger it was inside. A fast collider
// that crosses a thin trigger between two steps still gets its enter and exit
// (both in that step).
//
// Colliders are shaped when they join the world and re-shaped when their fields
// (size, radius, centre, trigger flag, scale) change; a child collider's place on
// its body is taken when the body is built, so move colliders within a body by
// re-enabling them.
#include <memory>
#include <vector>

#include "engine/core/runtime.hpp"
#include "engine/physics/collision.hpp"

namespace eng {

class Collider;
class Rigidbody;

// One query as the world was asked it (after its arguments were checked), for
// benches and tests that replay or count what the game asks.
struct QueryRecord {
    enum class Kind { ray, sphere, box };
    Kind kind = Kind::ray;
    Vec3 origin{};     // the ray's start, or the overlap's centre
    Vec3 direction{};  // the ray's unit direction, or the box's half extents
    float length = 0;  // the ray's reach, or the sphere's radius
    Quat rotation{};   // the box's
    QueryOptions options;
};

class QueryListener {
public:
    virtual ~QueryListener() = default;
    virtual void on_query(const QueryRecord& query) = 0;
    // After each fixed step's simulation and write-back, before its callbacks.
    virtual void on_step(float dt) = 0;
};

class PhysicsWorld : public Service, public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    static PhysicsWorld& get();   // made on first use
    static PhysicsWorld* find();  // nullptr when the run has none yet

    void fixed_step(float dt) override;

    Vec3 gravity() const;
    void set_gravity(Vec3 g);

    // Closest hit along `direction` (normalised here) within `max_distance`.
    bool raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit, const QueryOptions& options = {});
    std::vector<Collider*> overlap_sphere(Vec3 center, float radius, const QueryOptions& options = {});
    std::vector<Collider*> overlap_box(Vec3 center, Vec3 half_extents, Quat rotation, const QueryOptions& options = {});
    // Queries see poses as of the last step; call this after moving objects by hand
    // to make the next query see them where they are now.
    void sync_transforms();

    // Hands every query and step to `listener` (nullptr stops it); one pointer
    // test per query when unset.
    void set_query_listener(QueryListener* listener) { listener_ = listener; }

    // Whether `other` is inside `trigger` as of the last step.
    bool is_inside(const Collider& trigger, const Collider& other) const;
    int body_count() const;
    int static_collider_count() const;
    int trigger_count() const;

    // Event delivery, as the step does it (test helpers inject through these).
    void deliver_collision(Collider& self, Collider& other, Vec3 relative_velocity,
                           std::vector<ContactPoint> contacts = {});
    void deliver_trigger(Collider& trigger, Collider& other, bool enter);

    // Called by the components themselves.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    QueryListener* listener_ = nullptr;
};

// Static shortcuts for game code.
class Physics {
public:
    static bool raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit,
                        const QueryOptions& options = {});
    static bool raycast(Vec3 origin, Vec3 direction, float max_distance = 1e6f);
    static std::vector<Collider*> overlap_sphere(Vec3 center, float radius, const QueryOptions& options = {});
    static std::vector<Collider*> overlap_box(Vec3 center, Vec3 half_extents, Quat rotation = {},
                                              const QueryOptions& options = {});
    static Vec3 gravity();
    static void set_gravity(Vec3 g);
    static void sync_transforms();
};

}  // namespace eng
