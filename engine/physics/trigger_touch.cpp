// The narrow phase's shortcuts for triggers (see StepDispatcher).
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>

#include "engine/physics/bullet_world.hpp"

namespace eng::physics_detail {

namespace {

// Pairs closer than this count as starting to touch (as for contact points).
constexpr float enter_separation = 0.005f;

// The nearest triangle to a convex shape, stopping once one is near enough.
struct NearestTriangle : btTriangleCallback {
    const btConvexShape* convex = nullptr;
    btTransform convex_pose;  // in the mesh's space
    // The mesh's collision margin, which thickens each triangle in both the quick rejection and
    // the exact distance.
    btScalar triangle_margin = 0;
    btScalar reach = 0;   // farther than this is of no interest
    btScalar enough = 0;  // this near settles it
    // Starts huge, so a walk that finds no triangle in range ends as no touch.
    btScalar nearest = BT_LARGE_FLOAT;

    // Whether the shape and the triangle lie more than `enough` apart along one of
    // the shape's own axes or the triangle's normal (then no closer anywhere).
    bool clear_of(const btVector3* corners) const {
        // The small slack makes rounding err towards the full distance test rather than towards
        // dropping a triangle that is just near enough.
        const btScalar gap = enough + triangle_margin + btScalar(1e-4);
        const btTransform to_local = convex_pose.inverse();
        const btVector3 c[3] = {to_local * corners[0], to_local * corners[1], to_local * corners[2]};
        // Compares the two extents along the axis, in the shape's own space. The support points
        // include the shape's margin; the triangle's is already in gap.
        auto apart_along = [&](const btVector3& axis) {
            const btScalar hi = axis.dot(convex->localGetSupportingVertex(axis));
            const btScalar lo = axis.dot(convex->localGetSupportingVertex(-axis));
            const btScalar t_lo = std::min({axis.dot(c[0]), axis.dot(c[1]), axis.dot(c[2])});
            const btScalar t_hi = std::max({axis.dot(c[0]), axis.dot(c[1]), axis.dot(c[2])});
            return t_lo - hi > gap || lo - t_hi > gap;
        };
        if (apart_along({1, 0, 0}) || apart_along({0, 1, 0}) || apart_along({0, 0, 1})) return true;
        btVector3 n = (c[1] - c[0]).cross(c[2] - c[0]);
        const btScalar len = n.length();
        // A triangle with almost no area has no usable normal, so it is left to the exact test
        // instead of being divided by a length near zero.
        return len > btScalar(1e-9) && apart_along(n / len);
    }

    void processTriangle(btVector3* corners, int, int) override {
        // Once one triangle is near enough the answer cannot change, so the rest of the walk costs
        // one comparison each.
        if (nearest <= enough || clear_of(corners)) return;
        btTriangleShape triangle(corners[0], corners[1], corners[2]);
        triangle.setMargin(triangle_margin);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver depth;
        btGjkPairDetector gjk(convex, &triangle, &simplex, &depth);
        btDiscreteCollisionDetectorInterface::ClosestPointInput in;
        in.m_transformA = convex_pose;
        in.m_transformB.setIdentity();
        // Both margins are added so that the cut-off still admits surfaces up to `reach` apart.
        const btScalar limit = reach + convex->getMargin() + triangle_margin;
        in.m_maximumDistanceSquared = limit * limit;
        btPointCollector out;
        gjk.getClosestPoints(in, out, nullptr);
        if (out.m_hasResult && out.m_distance < nearest) nearest = out.m_distance;
    }
};

// Decides how each overlapping broadphase pair is examined. A convex trigger against a fixed
// concave mesh is settled here by the nearest triangle and recorded in static_touches; other pairs
// that need a test go to Bullet's default callback, and a trigger paired with its own body is
// dropped.
void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool ta = a->getUserIndex() == kind_trigger, tb = b->getUserIndex() == kind_trigger;
    // Equal flags mean two triggers or two solid objects, neither of which has a shortcut here.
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
    // The default callback makes this check itself; the shortcut bypasses that callback, so it has
    // to ask for the same filtering.
    if (!dispatcher.needsCollision(trigger_object, other)) return;
    NearestTriangle nearest;
    nearest.convex = static_cast<const btConvexShape*>(shape);
    // The mesh hands out its triangles in its own space, so the trigger is brought there once
    // instead of moving every triangle.
    nearest.convex_pose = other->getWorldTransform().inverse() * trigger_object->getWorldTransform();
    nearest.triangle_margin = mesh->getMargin();
    // As far as Bullet keeps contact points for the pair.
    nearest.reach = std::min(shape->getContactBreakingThreshold(gContactBreakingThreshold),
                             mesh->getContactBreakingThreshold(gContactBreakingThreshold));
    // Inside already, any triangle within reach keeps it there; else one must come close.
    auto* fixed = static_cast<ColliderNative*>(other->getUserPointer());
    // The cast holds because StepDispatcher's constructor installs this callback on itself.
    auto& step = static_cast<StepDispatcher&>(dispatcher);
    const bool was_inside = std::any_of(step.inside.begin(), step.inside.end(),
                                        [&](const PairKey& k) { return k.a == trigger->owner && k.b == fixed->owner; });
    // The two distances stop a trigger from flickering at the boundary: with a reach of 0.02, a
    // collider enters at 0.005 or nearer but stays inside until it is more than 0.02 away.
    nearest.enough = was_inside ? nearest.reach : btScalar(enter_separation);
    btVector3 lo, hi;
    shape->getAabb(nearest.convex_pose, lo, hi);
    // Widens the box by the farthest distance that still matters, or the mesh would leave out
    // triangles that are near without overlapping the trigger's bounds.
    const btScalar pad = nearest.triangle_margin + nearest.reach;
    static_cast<const btConcaveShape*>(mesh)->processAllTriangles(&nearest, lo - btVector3(pad, pad, pad),
                                                                  hi + btVector3(pad, pad, pad));
    if (nearest.nearest > nearest.enough) return;
    // The distance goes along with the pair and is negative when the shapes overlap. No contact
    // manifold is made on this path.
    step.static_touches.push_back({trigger, fixed, float(nearest.nearest)});
}

}  // namespace

// Installing the callback here means no pair is dispatched without it, and `inside` gives it the
// pairs that were already touching.
StepDispatcher::StepDispatcher(btCollisionConfiguration* config, const std::vector<PairKey>& inside_pairs)
    : btCollisionDispatcher(config),
      inside(inside_pairs) {
    setNearCallback(near_callback);
}

}  // namespace eng::physics_detail
