// Rays and overlap tests against the world, and the static Physics shortcuts.
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/bullet_world.hpp"

namespace eng {

using namespace physics_detail;

namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl;
    const QueryOptions* options;
    const btCollisionObject* object = nullptr;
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
        normal = normal_in_world ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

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
        if (cp.getDistance() > 0) return 0;
        bool first_is_probe = w0->getCollisionObject() == probe;
        const btCollisionObject* other = first_is_probe ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = impl->resolve(other, first_is_probe ? index1 : index0);
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

}  // namespace

bool PhysicsWorld::Impl::accepts(const btCollisionObject* object, const QueryOptions& options) const {
    switch (object->getUserIndex()) {
        case kind_body:
            return options.include_bodies &&
                   static_cast<const BodyNative*>(object->getUserPointer())->owner != options.ignore_body;
        case kind_fixed: return options.include_static;
        case kind_trigger: {
            if (!options.include_triggers) return false;
            auto* cn = static_cast<const ColliderNative*>(object->getUserPointer());
            return !options.ignore_body || !cn->body || cn->body->owner != options.ignore_body;
        }
        default: return false;
    }
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit,
                           const QueryOptions& options) {
    if (!finite(origin) || !finite(direction) || !std::isfinite(max_distance)) {
        Log::warning("physics: raycast with a non-finite origin, direction or distance ignored");
        return false;
    }
    Vec3 dir = normalized(direction);
    if (dir == Vec3{} || max_distance <= 0) return false;
    if (listener_) listener_->on_query({QueryRecord::Kind::ray, origin, dir, max_distance, {}, options});
    if (impl_->structure_dirty) impl_->rebuild();
    btVector3 from = bt(origin), to = bt(origin + dir * max_distance);
    RayCallback cb;
    cb.impl = impl_.get();
    cb.options = &options;
    impl_->world.rayTest(from, to, cb);
    if (!cb.object) return false;
    Collider* c = impl_->resolve(cb.object, cb.child);
    if (!c) return false;
    hit.distance = float(cb.m_closestHitFraction) * max_distance;
    hit.point = origin + dir * hit.distance;
    hit.normal = normalized(from_bt(cb.normal));
    hit.collider = c;
    hit.rigidbody = c->attached_rigidbody();
    return true;
}

namespace {
std::vector<Collider*> overlap(PhysicsWorld::Impl& impl, btCollisionShape& shape, Vec3 center, Quat rotation,
                               const QueryOptions& options) {
    if (impl.structure_dirty) impl.rebuild();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(bt_pose(center, rotation.normalized()));
    OverlapCallback cb;
    cb.impl = &impl;
    cb.options = &options;
    cb.probe = &probe;
    impl.world.contactTest(&probe, cb);
    return std::move(cb.found);
}
}  // namespace

std::vector<Collider*> PhysicsWorld::overlap_sphere(Vec3 center, float radius, const QueryOptions& options) {
    if (!finite(center) || !std::isfinite(radius) || radius <= 0) {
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
    shape.setMargin(std::min({0.04f, half_extents.x * 0.5f, half_extents.y * 0.5f, half_extents.z * 0.5f}));
    return overlap(*impl_, shape, center, rotation, options);
}

// ---- static shortcuts ----

bool Physics::raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit, const QueryOptions& options) {
    return PhysicsWorld::get().raycast(origin, direction, max_distance, hit, options);
}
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
