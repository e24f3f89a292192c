// Rays and overlap tests against the world, and the static Physics shortcuts.
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/bullet_world.hpp"

namespace eng {

using namespace physics_detail;

namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Keeps the nearest hit. Each hit lowers m_closestHitFraction, which limits what Bullet reports
// from the objects tested after it, so the fields hold the closest hit once the walk is done.
struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl;
    const QueryOptions* options;
    const btCollisionObject* object = nullptr;
    // Stays -1 when a hit carries no shape info; resolve then falls back to a body's first part.
    int child = -1;
    btVector3 normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl->accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), *options);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = object = r.m_collisionObject;
        // For a compound this is the child shape; for a mesh, the triangle.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // Bullet gives the normal either in world space or in the object's space. The second kind
        // is rotated by the object's basis, so normal is in world space on both paths.
        normal = normal_in_world ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Gathers the colliders that touch the probe, once each, however many contact points a pair gives.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    const QueryOptions* options;
    const btCollisionObject* probe;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && impl->accepts(o, *options);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points of shapes that are close but still apart; only a gap of zero
        // or less is an overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe may come as either of the two objects, so the other object and its child index
        // must be picked from the same side.
        bool first_is_probe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = first_is_probe ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = impl->resolve(other, first_is_probe ? index1 : index0);
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

// A ray's slab test against object bounds, set up once per ray.
struct RaySpan {
    // Keeps the inverse of the whole from-to vector, not of a unit direction, so distances along
    // the ray come out as fractions of its length. A ray from (0,0,0) to (10,0,-5) has inverse
    // (0.1, large, -0.2) and signs 0, 0, 1.
    btVector3 from, to, inverse;
    unsigned sign[3];
    RaySpan(const btVector3& a, const btVector3& b) : from(a), to(b) {
        const btVector3 d = b - a;
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to an axis gets a very large number instead of a division by zero.
            inverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
            // Picks the bound the ray meets first on this axis: 0 for the minimum, 1 for the
            // maximum when it runs in the negative direction.
            sign[i] = inverse[i] < 0;
        }
    }
    // Whether the ray crosses the object's bounds, padded as the broadphase pads
    // them: Bullet's ray tests of large convex shapes can report hits a little
    // outside the shape, and a ray must find what the broadphase walk found.
    bool crosses(const btCollisionObject& o) const {
        const btBroadphaseProxy* p = o.getBroadphaseHandle();
        if (!p) return false;
        const btVector3 pad(0.05f, 0.05f, 0.05f);
        const btVector3 bounds[2] = {p->m_aabbMin - pad, p->m_aabbMax + pad};
        btScalar t;
        // The limits 0 and 1 are the two ends of the ray. On a ray 10 long, bounds that start 4
        // away are entered at 0.4, and bounds that start 12 away, at 1.2, are not crossed.
        return btRayAabb2(from, inverse, sign, bounds, t, 0, 1);
    }
};

// A fixed mesh's ray through its plan grid; false when the mesh must be asked itself.
bool plan_ray(const btCollisionObject& o, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& cb) {
    // The cast holds only for objects whose user pointer is a ColliderNative; ray_test checks for
    // kind_fixed before it calls this.
    const PlanGrid* plan = static_cast<const ColliderNative*>(o.getUserPointer())->plan.get();
    if (!plan) return false;
    const btTransform& pose = o.getWorldTransform();
    const btTransform inverse = pose.inverse();
    btScalar fraction = cb.m_closestHitFraction;
    btVector3 normal;
    int triangle = -1;
    // The cast runs in the mesh's own space. Moving both ends by the inverse pose leaves fractions
    // along the ray unchanged, so the result can be compared with hits on other objects without
    // conversion.
    switch (plan->cast(inverse * from, inverse * to, fraction, normal, triangle)) {
        // The two results without a hit differ for the caller: false sends the ray on to Bullet's
        // own mesh test, true means the mesh was answered and has nothing to report.
        case PlanGrid::Cast::too_long: return false;
        case PlanGrid::Cast::miss: return true;
        case PlanGrid::Cast::hit: break;
    }
    btCollisionWorld::LocalShapeInfo info{0, triangle};
    btCollisionWorld::LocalRayResult r(&o, &info, pose.getBasis() * normal, fraction);
    // The normal was rotated into world space just above, hence true.
    cb.addSingleResult(r, true);
    return true;
}

}  // namespace

// Walks our own object lists and tests one object at a time, with cb carrying the closest fraction
// from one list to the next. Pending structure changes are applied first, so a query made straight
// after adding or removing a collider does not run on stale lists.
void PhysicsWorld::Impl::ray_test(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb,
                                  const QueryOptions& options) {
    if (structure_dirty) rebuild();
    if (targets_dirty) refresh_targets();
    const RaySpan ray(from, to);
    const btTransform from_pose(btMatrix3x3::getIdentity(), from), to_pose(btMatrix3x3::getIdentity(), to);
    auto test = [&](std::vector<btCollisionObject*>& objects) {
        for (btCollisionObject* o : objects) {
            // Nothing can be closer than a hit at the very start of the ray.
            if (cb.m_closestHitFraction == 0) return;
            // crosses must come first: it is false for an object without a broadphase proxy, which
            // keeps needsCollision from being handed a null one.
            if (!ray.crosses(*o) || !cb.needsCollision(o->getBroadphaseHandle())) continue;
            if (o->getUserIndex() == kind_fixed && plan_ray(*o, from, to, cb)) continue;
            btCollisionWorld::rayTestSingle(from_pose, to_pose, o, o->getCollisionShape(), o->getWorldTransform(), cb);
        }
    };
    if (options.include_static) test(fixed_objects);
    if (options.include_triggers) test(trigger_objects);
    if (options.include_bodies) test(body_objects);
}

// The overlap counterpart of ray_test: bring the lists up to date, discard objects whose bounds
// miss the probe's, then let Bullet compute contacts for the rest. The probe itself does not have
// to be in the world.
void PhysicsWorld::Impl::contact_test(btCollisionObject& probe, btCollisionWorld::ContactResultCallback& cb,
                                      const QueryOptions& options) {
    if (structure_dirty) rebuild();
    if (targets_dirty) refresh_targets();
    btVector3 lo, hi;
    probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
    auto test = [&](std::vector<btCollisionObject*>& objects) {
        for (btCollisionObject* o : objects) {
            const btBroadphaseProxy* p = o->getBroadphaseHandle();
            if (!p || !TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax)) continue;
            if (!cb.needsCollision(o->getBroadphaseHandle())) continue;
            world.contactPairTest(&probe, o, cb);
        }
    };
    if (options.include_static) test(fixed_objects);
    if (options.include_triggers) test(trigger_objects);
    if (options.include_bodies) test(body_objects);
}

// The filter the callbacks share. It reads the user pointer according to the user index, so an
// object of an unknown kind is refused before any cast.
bool PhysicsWorld::Impl::accepts(const btCollisionObject* object, const QueryOptions& options) const {
    switch (object->getUserIndex()) {
        case kind_body:
            return options.include_bodies &&
                   static_cast<const BodyNative*>(object->getUserPointer())->owner != options.ignore_body;
        case kind_fixed: return options.include_static;
        case kind_trigger: {
            if (!options.include_triggers) return false;
            auto* cn = static_cast<const ColliderNative*>(object->getUserPointer());
            // Ignoring a body also ignores the triggers that belong to it; triggers without a body
            // still count.
            return !options.ignore_body || !cn->body || cn->body->owner != options.ignore_body;
        }
        default: return false;
    }
}

// Writes hit only when it returns true; on bad input, zero length or a miss the caller's value
// stays as it was. The length of direction does not matter, since max_distance alone sets the
// reach.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit,
                           const QueryOptions& options) {
    if (!finite(origin) || !finite(direction) || !std::isfinite(max_distance)) {
        Log::warning("physics: raycast with a non-finite origin, direction or distance ignored");
        return false;
    }
    Vec3 dir = normalized(direction);
    if (dir == Vec3{} || max_distance <= 0) return false;
    // Queries refused above are not recorded, and the direction is passed on already normalized.
    if (listener_) listener_->on_query({QueryRecord::Kind::ray, origin, dir, max_distance, {}, options});
    btVector3 from = bt(origin), to = bt(origin + dir * max_distance);
    RayCallback cb;
    cb.impl = impl_.get();
    cb.options = &options;
    impl_->ray_test(from, to, cb, options);
    if (!cb.object) return false;
    Collider* c = impl_->resolve(cb.object, cb.child);
    if (!c) return false;
    // The fraction refers to the whole ray: 0.25 of a max_distance of 20 is a distance of 5.
    hit.distance = float(cb.m_closestHitFraction) * max_distance;
    hit.point = origin + dir * hit.distance;
    hit.normal = normalized(from_bt(cb.normal));
    hit.collider = c;
    hit.rigidbody = c->attached_rigidbody();
    return true;
}

namespace {
// The probe lives on the stack and is never added to the world. It only points to shape, which
// must therefore outlive the call.
std::vector<Collider*> overlap(PhysicsWorld::Impl& impl, btCollisionShape& shape, Vec3 center, Quat rotation,
                               const QueryOptions& options) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(bt_pose(center, rotation.normalized()));
    OverlapCallback cb;
    cb.impl = &impl;
    cb.options = &options;
    cb.probe = &probe;
    impl.contact_test(probe, cb, options);
    // found is a member, so a plain return would copy the vector.
    return std::move(cb.found);
}
}  // namespace

std::vector<Collider*> PhysicsWorld::overlap_sphere(Vec3 center, float radius, const QueryOptions& options) {
    if (!finite(center) || !std::isfinite(radius) || radius <= 0) {
        // A radius of exactly zero gives an empty result without a warning; negative and
        // non-finite radii are logged.
        if (radius != 0) Log::warning("physics: overlap_sphere needs a finite centre and a positive radius");
        return {};
    }
    if (listener_) listener_->on_query({QueryRecord::Kind::sphere, center, {}, radius, {}, options});
    btSphereShape shape(radius);
    return overlap(*impl_, shape, center, {}, options);
}

std::vector<Collider*> PhysicsWorld::overlap_box(Vec3 center, Vec3 half_extents, Quat rotation,
                                                 const QueryOptions& options) {
    if (!finite(center) || !finite(half_extents) || half_extents.x <= 0 || half_extents.y <= 0 || half_extents.z <= 0) {
        Log::warning("physics: overlap_box needs a finite centre and positive half extents");
        return {};
    }
    if (listener_)
        listener_->on_query({QueryRecord::Kind::box, center, half_extents, 0, rotation.normalized(), options});
    btBoxShape shape(bt(half_extents));
    // Bullet takes the margin out of the box's inner core, so it must stay below the smallest half
    // extent. Half extents of (0.02, 1, 1) give a margin of 0.01, while (1, 1, 1) keeps 0.04.
    shape.setMargin(std::min({0.04f, half_extents.x * 0.5f, half_extents.y * 0.5f, half_extents.z * 0.5f}));
    return overlap(*impl_, shape, center, rotation, options);
}

// ---- static shortcuts ----

bool Physics::raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit, const QueryOptions& options) {
    return PhysicsWorld::get().raycast(origin, direction, max_distance, hit, options);
}
// For callers that only need a yes or no; the hit details are dropped.
bool Physics::raycast(Vec3 origin, Vec3 direction, float max_distance) {
    RaycastHit hit;
    return PhysicsWorld::get().raycast(origin, direction, max_distance, hit);
}
std::vector<Collider*> Physics::overlap_sphere(Vec3 center, float radius, const QueryOptions& options) {
    return PhysicsWorld::get().overlap_sphere(center, radius, options);
}
std::vector<Collider*> Physics::overlap_box(Vec3 center, Vec3 half_extents, Quat rotation,
                                            const QueryOptions& options) {
    return PhysicsWorld::get().overlap_box(center, half_extents, rotation, options);
}
Vec3 Physics::gravity() { return PhysicsWorld::get().gravity(); }
void Physics::set_gravity(Vec3 g) { PhysicsWorld::get().set_gravity(g); }
void Physics::sync_transforms() { PhysicsWorld::get().sync_transforms(); }

}  // namespace eng
