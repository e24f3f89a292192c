// The narrow phase's shortcuts for triggers (see StepDispatcher).
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/physics/bullet_world.hpp"

namespace eng::physics_detail {

namespace {

// Pairs closer than this count as starting to touch (as for contact points).
constexpr float enter_separation = 0.005f;

// The nearest triangle to a convex shape, stopping once one touches.
struct NearestTriangle : btTriangleCallback {
    const btConvexShape* convex = nullptr;
    btTransform convex_pose;  // in the mesh's space
    btScalar triangle_margin = 0;
    btScalar reach = 0;  // farther than this is of no interest
    btScalar nearest = BT_LARGE_FLOAT;

    void processTriangle(btVector3* corners, int, int) override {
        if (nearest <= enter_separation) return;
        btTriangleShape triangle(corners[0], corners[1], corners[2]);
        triangle.setMargin(triangle_margin);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver depth;
        btGjkPairDetector gjk(convex, &triangle, &simplex, &depth);
        btDiscreteCollisionDetectorInterface::ClosestPointInput in;
        in.m_transformA = convex_pose;
        in.m_transformB.setIdentity();
        const btScalar limit = reach + convex->getMargin() + triangle_margin;
        in.m_maximumDistanceSquared = limit * limit;
        btPointCollector out;
        gjk.getClosestPoints(in, out, nullptr);
        if (out.m_hasResult && out.m_distance < nearest) nearest = out.m_distance;
    }
};

void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool ta = a->getUserIndex() == kind_trigger, tb = b->getUserIndex() == kind_trigger;
    if (ta == tb) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    btCollisionObject* trigger_object = ta ? a : b;
    btCollisionObject* other = ta ? b : a;
    auto* trigger = static_cast<ColliderNative*>(trigger_object->getUserPointer());
    if (other->getUserIndex() == kind_body && trigger->body == other->getUserPointer()) return;  // its own body
    const btCollisionShape* mesh = other->getCollisionShape();
    const btCollisionShape* shape = trigger_object->getCollisionShape();
    if (other->getUserIndex() != kind_fixed || !mesh->isConcave() || !shape->isConvex()) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (!dispatcher.needsCollision(trigger_object, other)) return;
    NearestTriangle nearest;
    nearest.convex = static_cast<const btConvexShape*>(shape);
    nearest.convex_pose = other->getWorldTransform().inverse() * trigger_object->getWorldTransform();
    nearest.triangle_margin = mesh->getMargin();
    // As far as Bullet keeps contact points for the pair.
    nearest.reach = std::min(shape->getContactBreakingThreshold(gContactBreakingThreshold),
                             mesh->getContactBreakingThreshold(gContactBreakingThreshold));
    btVector3 lo, hi;
    shape->getAabb(nearest.convex_pose, lo, hi);
    const btScalar pad = nearest.triangle_margin + nearest.reach;
    static_cast<const btConcaveShape*>(mesh)->processAllTriangles(&nearest, lo - btVector3(pad, pad, pad),
                                                                  hi + btVector3(pad, pad, pad));
    if (nearest.nearest > nearest.reach) return;
    static_cast<StepDispatcher&>(dispatcher)
        .static_touches.push_back(
            {trigger, static_cast<ColliderNative*>(other->getUserPointer()), float(nearest.nearest)});
}

}  // namespace

StepDispatcher::StepDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(near_callback);
}

}  // namespace eng::physics_detail
