#pragma once
// Inside of the physics world: the Bullet objects behind each collider and body.
// Only the physics sources include this; game code never sees Bullet.
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/plan_grid.hpp"
#include "engine/physics/rigidbody.hpp"

namespace eng {
class HeightfieldCollider;
}

namespace eng::physics_detail {

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 from_bt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quat from_bt(const btQuaternion& q) {
    return Quat{float(q.x()), float(q.y()), float(q.z()), float(q.w())}.normalized();
}
inline btTransform bt_pose(Vec3 p, Quat q) { return btTransform(bt(q), bt(p)); }

// What a Bullet collision object stands for (its user index).
enum ObjectKind : int { kind_body = 1, kind_fixed = 2, kind_trigger = 3 };

// Collision filter groups: who may touch whom.
enum Group : int {
    group_dynamic = 1,
    group_fixed = 2,
    group_kinematic = 4,
    group_fixed_trigger = 8,
    group_moving_trigger = 16,
};
inline constexpr int mask_dynamic =
    group_dynamic | group_fixed | group_kinematic | group_fixed_trigger | group_moving_trigger;
inline constexpr int mask_kinematic = group_dynamic | group_fixed_trigger | group_moving_trigger;
inline constexpr int mask_fixed = group_dynamic | group_moving_trigger;
inline constexpr int mask_fixed_trigger = group_dynamic | group_kinematic;
inline constexpr int mask_moving_trigger = group_dynamic | group_kinematic | group_fixed;

enum class Role { none, body_part, fixed, trigger, ignored };

// Everything that decides a collider's Bullet shape; a change means a rebuild.
struct ShapeKey {
    ColliderKind kind = ColliderKind::box;
    float a = 0, b = 0, c = 0;  // box size / radius, height, direction
    Vec3 center{};
    Vec3 scale{};
    int revision = 0;
    std::size_t vertex_count = 0;
    bool is_trigger = false;
    bool operator==(const ShapeKey&) const = default;
};

// Bullet's heightfield keeps a pointer to its heights; this one owns them.
struct HeightStore {
    std::vector<float> heights;
};
class OwnedHeightfield : private HeightStore, public btHeightfieldTerrainShape {
public:
    OwnedHeightfield(int columns, int rows, std::vector<float> h, float lo, float hi)
        : HeightStore{std::move(h)},
          // Split each cell along its (i, k)-(i + 1, k + 1) diagonal, as the drawn ground.
          btHeightfieldTerrainShape(columns + 1, rows + 1, heights.data(), lo, hi, 1, true),
          middle((lo + hi) * 0.5f) {}
    // Bullet centres the shape on the middle of its height range.
    float middle;
};

// The heightfield's Bullet shape (`scale` the object's, made positive); nullptr,
// and a warning, for a grid that makes no shape.
std::unique_ptr<btCollisionShape> heightfield_shape(const HeightfieldCollider& h, Vec3 scale);

struct BodyNative;

struct ColliderNative {
    Collider* owner = nullptr;
    Role role = Role::none;
    Role wanted = Role::none;    // what the last rebuild asked for (differs from role when ignored)
    BodyNative* body = nullptr;  // the body it belongs to or rides on
    int child_index = -1;
    ShapeKey key;
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> shape;    // standalone shape (fixed, trigger)
    std::unique_ptr<btCollisionObject> object;  // fixed object or ghost
    std::unique_ptr<PlanGrid> plan;             // a fixed mesh's triangles, for rays
    Vec3 shape_offset{};                        // the shape's origin from the collider's centre, scaled
    Vec3 placed_pos{};
    Quat placed_rot{};
};

// The body properties as last handed to Bullet.
struct BodyProps {
    float mass = -1;
    bool kinematic = false;
    bool use_gravity = true;
    float drag = -1, angular_drag = -1;
    bool freeze[3] = {false, false, false};
    Vec3 center_of_mass{};
    bool operator==(const BodyProps& o) const {
        return mass == o.mass && kinematic == o.kinematic && use_gravity == o.use_gravity && drag == o.drag &&
               angular_drag == o.angular_drag && freeze[0] == o.freeze[0] && freeze[1] == o.freeze[1] &&
               freeze[2] == o.freeze[2] && center_of_mass == o.center_of_mass;
    }
};

struct BodyNative {
    Rigidbody* owner = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btCollisionShape>> child_shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> child_meshes;
    std::vector<Collider*> parts;                   // compound child order; nullptr once removed
    std::unique_ptr<btCollisionShape> empty_shape;  // stands in while the body has no colliders
    std::unique_ptr<btRigidBody> body;
    bool in_world = false;
    bool bounded = false;  // padded bounds since it joined the world
    bool parts_dirty = true;
    BodyProps props;
    btVector3 inertia{1, 1, 1};
    Vec3 com_offset{};  // scaled center of mass, local to the object's rotation
    // What the last write-back left in the Transform and fields; anything else is a script's doing.
    bool written = false;
    Vec3 written_local_pos{};
    Quat written_local_rot{};
    Vec3 written_velocity{}, written_angular{};
    // Velocities and pose at the start of the latest step, for contact speeds and
    // for catching triggers crossed within one step.
    Vec3 pre_velocity{}, pre_angular{};
    btTransform pre_pose = btTransform::getIdentity();
};

struct PairKey {
    const Collider* a;
    const Collider* b;
    bool operator<(const PairKey& o) const {
        std::less<const Collider*> less;
        return less(a, o.a) || (a == o.a && less(b, o.b));
    }
};

struct ContactEvent {
    Ref<Collider> a, b;
    Vec3 relative_velocity;              // a minus b
    std::vector<ContactPoint> contacts;  // as seen from a
};

struct TriggerEvent {
    Ref<Collider> trigger, other;
    bool enter;
};

}  // namespace eng::physics_detail

namespace eng::physics_detail {

// A trigger near a static mesh or heightfield, as the step's narrow phase found it.
struct StaticTouch {
    ColliderNative* trigger;
    ColliderNative* fixed;
    float distance;  // the nearest triangle's, negative inside
};

// The narrow phase, with two shortcuts for triggers (trigger_touch.cpp): a trigger
// riding on a body never tests that body, and a convex trigger against a static
// mesh or heightfield only asks whether it touches any triangle (stopping at the
// first), instead of keeping contact points with every triangle under it.
class StepDispatcher : public btCollisionDispatcher {
public:
    StepDispatcher(btCollisionConfiguration* config, const std::vector<PairKey>& inside);
    std::vector<StaticTouch> static_touches;  // this step's, read and cleared with its events
    const std::vector<PairKey>& inside;       // (trigger, other) pairs inside as of the last step
};

// Bullet re-bounds every active object at the start of each step. Here only the
// dynamic bodies need that (their bounds then cover the motion about to be
// integrated); kinematic bodies, triggers and static colliders are bounded once,
// when their pose is pulled, and not again.
class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isActive() && !body->isStaticOrKinematicObject()) updateSingleAabb(body);
        }
    }
    // The bounds the queries test (the proxy's), padded as updateSingleAabb pads
    // them, without moving the body in the broadphase tree.
    void refresh_query_bounds(btCollisionObject& o) const {
        btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (!proxy) return;
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        proxy->m_aabbMin = lo - pad;
        proxy->m_aabbMax = hi + pad;
    }
};

}  // namespace eng::physics_detail

namespace eng {

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Bullet's default pools hold 4096 contact manifolds and algorithms (4 MB, every
    // page touched); a race has a few hundred, and past the pool Bullet allocates.
    static btDefaultCollisionConstructionInfo pool_sizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    btDefaultCollisionConfiguration config{pool_sizes()};
    std::vector<physics_detail::PairKey> inside;  // (trigger, other), in the order they began
    physics_detail::StepDispatcher dispatcher{&config, inside};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::StepWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghost_pairs;
    Vec3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<physics_detail::ColliderNative>> colliders;
    std::vector<std::unique_ptr<physics_detail::BodyNative>> bodies;
    bool structure_dirty = false;

    // What queries test, in a fixed order, refreshed when objects come or go. The
    // static world is a handful of objects, so a query tests their bounds
    // directly instead of walking the broadphase trees.
    std::vector<btCollisionObject*> fixed_objects, trigger_objects, body_objects;
    bool targets_dirty = true;
    void refresh_targets();

    // In the order they began, so events come out in a repeatable order.
    std::vector<physics_detail::PairKey> touching;  // contact pairs, a < b

    // Build (physics_build.cpp).
    void rebuild();
    void refresh_keys();
    void detach(physics_detail::ColliderNative& cn);
    void attach(physics_detail::ColliderNative& cn);
    void rebuild_compound(physics_detail::BodyNative& bn);
    void apply_props(physics_detail::BodyNative& bn, bool force);
    void add_body_to_world(physics_detail::BodyNative& bn);
    void remove_body_from_world(physics_detail::BodyNative& bn);
    std::unique_ptr<btCollisionShape> make_shape(const Collider& c, Vec3 scale,
                                                 std::unique_ptr<btTriangleMesh>& mesh_out);

    // Poses (physics_world.cpp).
    void prepare(float dt);
    void pull_poses();
    void push_body_state(physics_detail::BodyNative& bn, float dt);
    void write_back();

    // Events (physics_events.cpp).
    Collider* resolve(const btCollisionObject* object, int child_index) const;
    void collect_events(std::vector<physics_detail::ContactEvent>& contacts,
                        std::vector<physics_detail::TriggerEvent>& triggers);
    void forget_pairs_of(const Collider* c);
    // Triggers a fast part went right through during the step (enter and exit at once).
    void sweep_fast_parts(const std::set<physics_detail::PairKey>& inside_now,
                          const std::set<physics_detail::PairKey>& inside_before,
                          std::vector<physics_detail::TriggerEvent>& triggers);

    // Queries (physics_queries.cpp).
    bool accepts(const btCollisionObject* object, const QueryOptions& options) const;
    // Bullet's rayTest and contactTest over the target lists `options` lets in.
    void ray_test(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb,
                  const QueryOptions& options);
    void contact_test(btCollisionObject& probe, btCollisionWorld::ContactResultCallback& cb,
                      const QueryOptions& options);
};

}  // namespace eng
