// Contact and trigger bookkeeping: which pairs touch after a step, which of them
// are new, and handing the callbacks to the components.
#include <algorithm>
#include <set>

#include "engine/core/callbacks.hpp"
#include "engine/core/game_object.hpp"
#include "engine/physics/bullet_world.hpp"

namespace eng {

using namespace physics_detail;

namespace {

// A pair starts touching at this separation, and keeps touching while Bullet
// keeps any contact point for it, so a resting contact does not flicker.
constexpr float enter_separation = 0.005f;

// Takes a snapshot of bare pointers, so a callback that adds or removes components does not
// disturb the loop that is calling them. Callers still test is_active_and_enabled() before the
// call, because an earlier callback may have switched a later component off.
std::vector<Component*> live_components(GameObject& o) {
    std::vector<Component*> out;
    for (auto& c : o.components())
        if (c->is_active_and_enabled() && !c->destroy_marked()) out.push_back(c.get());
    return out;
}

// The objects that hear about a collider: its own, and its body's when that differs.
std::vector<GameObject*> listeners_of(Collider& c) {
    std::vector<GameObject*> out{&c.game_object()};
    if (Rigidbody* rb = c.attached_rigidbody(); rb && &rb->game_object() != &c.game_object())
        out.push_back(&rb->game_object());
    return out;
}

bool contains(const std::set<PairKey>& s, const PairKey& k) { return s.count(k) != 0; }

}  // namespace

// Turns a Bullet object and the child index of a hit into one of our colliders. The index only
// matters for bodies; fixed colliders and triggers map one to one, so a mesh's triangle index
// passed here does no harm. Null means the object has no collider to report, and callers must skip
// it.
Collider* PhysicsWorld::Impl::resolve(const btCollisionObject* object, int child_index) const {
    switch (object->getUserIndex()) {
        case kind_body: {
            auto* bn = static_cast<BodyNative*>(object->getUserPointer());
            // Slot i of parts belongs to child shape i of the compound, and a slot can be null.
            // With three parts, index 2 gives parts[2]; index -1, index 3 or an empty slot falls
            // through to the first part that is set.
            if (child_index >= 0 && child_index < int(bn->parts.size()) && bn->parts[std::size_t(child_index)])
                return bn->parts[std::size_t(child_index)];
            for (Collider* c : bn->parts)
                if (c) return c;
            return nullptr;
        }
        case kind_fixed:
        case kind_trigger: return static_cast<ColliderNative*>(object->getUserPointer())->owner;
        default: return nullptr;
    }
}

// PairKey holds bare pointers, so a pair left in either list after its collider is gone would be
// compared, and reported as an exit, through a dangling pointer. Dropping the pair also means that
// no exit event follows for it.
void PhysicsWorld::Impl::forget_pairs_of(const Collider* c) {
    auto involves = [c](const PairKey& k) { return k.a == c || k.b == c; };
    std::erase_if(touching, involves);
    std::erase_if(inside, involves);
}

// Compares the pairs found after this step with those kept from the last one. The sets answer
// membership questions, while the vectors keep the order in which pairs were found, so events do
// not come out in address order. If the last step had triggers A and B around a collider and this
// one has B and C, the result is an enter for C and an exit for A.
void PhysicsWorld::Impl::collect_events(std::vector<ContactEvent>& contacts, std::vector<TriggerEvent>& triggers) {
    const std::set<PairKey> was_touching(touching.begin(), touching.end());
    const std::set<PairKey> was_inside(inside.begin(), inside.end());
    std::set<PairKey> now_touching_set, now_inside_set;
    std::vector<PairKey> now_touching, now_inside;

    // Uses the velocity saved before the step, since by now the solver has already changed the
    // body's current velocity in answer to the contact. A collider without a body, or whose body
    // is not registered, counts as standing still.
    auto body_velocity = [](const Collider* c) {
        Rigidbody* rb = c->attached_rigidbody();
        return rb && rb->native_ ? rb->native_->pre_velocity : Vec3{};
    };

    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool t0 = o0->getUserIndex() == kind_trigger, t1 = o1->getUserIndex() == kind_trigger;
        // Two triggers never make a pair from a manifold.
        if (t0 && t1) continue;
        if (t0 || t1) {
            auto* tn = static_cast<ColliderNative*>((t0 ? o0 : o1)->getUserPointer());
            const btCollisionObject* other = t0 ? o1 : o0;
            for (int p = 0; p < n; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // The index has to come from the same side of the manifold as the object: when the
                // trigger is body 0, the other collider is body 1 and m_index1 names its child.
                Collider* oc = resolve(other, t0 ? pt.m_index1 : pt.m_index0);
                if (!oc || !oc->native_) continue;
                if (tn->body && oc->native_->body == tn->body) continue;  // its own body
                // Trigger pairs are keyed with the trigger first and are not sorted by address as
                // contact pairs are. is_inside and the events below count on that order.
                PairKey k{tn->owner, oc};
                if (contains(now_inside_set, k)) continue;
                // Entering needs a gap of at most 0.005, staying needs only a contact point. At a
                // gap of 0.01 a new pair is left out, but one that was inside last step stays
                // inside.
                if (pt.getDistance() > enter_separation && !contains(was_inside, k)) continue;
                now_inside_set.insert(k);
                now_inside.push_back(k);
            }
            continue;
        }
        for (int p = 0; p < n; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            Collider* c0 = resolve(o0, pt.m_index0);
            Collider* c1 = resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Bullet may list the same two objects in either order, so the pair is sorted by
            // address to give one key per pair. std::less is used because the plain < on unrelated
            // pointers has no guaranteed order.
            const bool swap = std::less<const Collider*>()(c1, c0);
            PairKey k{swap ? c1 : c0, swap ? c0 : c1};
            const bool old = contains(was_touching, k);
            if (!contains(now_touching_set, k)) {
                // Rejects this point only; a later and closer point of the same manifold can still
                // let the pair in.
                if (pt.getDistance() > enter_separation && !old) continue;
                now_touching_set.insert(k);
                now_touching.push_back(k);
                // A pair that was touching before is recorded as touching still, but gets no
                // event. Its remaining points find no event in the search below and are dropped
                // there.
                if (old) continue;
                ContactEvent e;
                e.a = const_cast<Collider*>(k.a);
                e.b = const_cast<Collider*>(k.b);
                // Velocity of a as seen from b: with a at 3 and b at 1 along x, this is 2 along x.
                // fixed_step negates it for b's side.
                e.relative_velocity = body_velocity(k.a) - body_velocity(k.b);
                contacts.push_back(std::move(e));
            }
            // Gather the points of new pairs, seen from a.
            auto it = std::find_if(contacts.begin(), contacts.end(),
                                   [&k](const ContactEvent& e) { return e.a.get() == k.a && e.b.get() == k.b; });
            if (it == contacts.end()) continue;
            Vec3 normal = from_bt(pt.m_normalWorldOnB);  // from body1 towards body0
            ContactPoint cp;
            cp.point = (from_bt(pt.getPositionWorldOnA()) + from_bt(pt.getPositionWorldOnB())) * 0.5f;
            // Contact normals must point from b towards a. After a swap a is body 1, so Bullet's
            // normal, which points towards body 0, has to be turned round.
            cp.normal = swap ? -normal : normal;
            cp.separation = float(pt.getDistance());
            it->contacts.push_back(cp);
        }
    }
    // These trigger and fixed collider pairs reach us through a list on the dispatcher instead of
    // a manifold. They follow the same enter and stay rule, and a pair already found above is not
    // added twice.
    for (const StaticTouch& t : dispatcher.static_touches) {
        if (!t.fixed->owner->native_) continue;
        PairKey k{t.trigger->owner, t.fixed->owner};
        if (contains(now_inside_set, k)) continue;
        if (t.distance > enter_separation && !contains(was_inside, k)) continue;
        now_inside_set.insert(k);
        now_inside.push_back(k);
    }
    // Emptied once read, or the next collection would take these touches for new ones.
    dispatcher.static_touches.clear();
    // Needs both sets complete, so that it leaves alone the pairs that the loops below report as
    // usual.
    sweep_fast_parts(now_inside_set, was_inside, triggers);
    for (const PairKey& k : now_inside)
        if (!contains(was_inside, k))
            triggers.push_back({const_cast<Collider*>(k.a), const_cast<Collider*>(k.b), true});
    // Walks the previous step's list, so inside may only be replaced after this loop.
    for (const PairKey& k : inside)
        if (!contains(now_inside_set, k))
            triggers.push_back({const_cast<Collider*>(k.a), const_cast<Collider*>(k.b), false});
    touching = std::move(now_touching);
    inside = std::move(now_inside);
}

namespace {

// Every trigger along a ray.
struct TriggerRay : btCollisionWorld::RayResultCallback {
    std::vector<const btCollisionObject*> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex() == kind_trigger;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        hits.push_back(r.m_collisionObject);
        // The fraction stays at its starting value of 1, so one hit neither shortens the ray for
        // the next object nor triggers the early stop in ray_test.
        return m_closestHitFraction;  // keep going: we want them all
    }
};

struct Touch : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Stricter than enter_separation: a shape that is merely near the trigger does not count
        // as touching.
        if (cp.getDistance() <= 0) touching = true;
        return 0;
    }
};

// Less than this per step and the overlap test alone cannot miss a trigger of sensible size.
constexpr float sweep_distance = 0.25f;

}  // namespace

// Catches triggers that a fast body passed through completely within one step. It casts a ray
// along the path of each part's origin and reports an enter and an exit together. At 60 m/s and
// 1/60 s a body moves 1 m and is swept; at 6 m/s it moves 0.1 m and is left to the overlap test.
void PhysicsWorld::Impl::sweep_fast_parts(const std::set<PairKey>& inside_now, const std::set<PairKey>& inside_before,
                                          std::vector<TriggerEvent>& triggers) {
    QueryOptions triggers_only;
    triggers_only.include_static = triggers_only.include_bodies = false;
    triggers_only.include_triggers = true;
    for (auto& owned : bodies) {
        BodyNative& bn = *owned;
        // Kinematic bodies are left out, and push_body_state records no pre_pose for them to sweep
        // from.
        if (!bn.body || !bn.in_world || bn.props.kinematic || !bn.compound) continue;
        const btTransform& after = bn.body->getWorldTransform();
        if ((after.getOrigin() - bn.pre_pose.getOrigin()).length() < sweep_distance) continue;
        for (int i = 0; i < bn.compound->getNumChildShapes() && i < int(bn.parts.size()); ++i) {
            Collider* part = bn.parts[std::size_t(i)];
            if (!part) continue;
            const btTransform& local = bn.compound->getChildTransform(i);
            TriggerRay ray;
            btVector3 from = (bn.pre_pose * local).getOrigin(), to = (after * local).getOrigin();
            ray_test(from, to, ray, triggers_only);
            for (const btCollisionObject* hit : ray.hits) {
                auto* tn = static_cast<ColliderNative*>(hit->getUserPointer());
                // A body does not enter its own triggers.
                if (tn->body == &bn) continue;
                PairKey k{tn->owner, part};
                if (contains(inside_now, k) || contains(inside_before, k)) continue;
                // Still overlapping at the end of the step: the next step reports it as usual.
                btCollisionObject probe;
                probe.setCollisionShape(bn.compound->getChildShape(i));
                probe.setWorldTransform(after * local);
                Touch touch;
                world.contactPairTest(&probe, const_cast<btCollisionObject*>(hit), touch);
                if (touch.touching) continue;
                // The pair is not added to inside, so the exit has to be sent here; the next step
                // would not know that one is owed.
                triggers.push_back({tn->owner, part, true});
                triggers.push_back({tn->owner, part, false});
            }
        }
    }
}

// Fills one Collision as seen from self and hands it to the components of self's object, then to
// those of its body's object if that is another one. The other side needs a call of its own, with
// the normals and velocity reversed, as fixed_step makes it.
void PhysicsWorld::deliver_collision(Collider& self, Collider& other, Vec3 relative_velocity,
                                     std::vector<ContactPoint> contacts) {
    Collision c;
    c.collider = &other;
    c.game_object = &other.game_object();
    c.rigidbody = other.attached_rigidbody();
    c.this_collider = &self;
    c.relative_velocity = relative_velocity;
    c.contacts = std::move(contacts);
    for (GameObject* o : listeners_of(self))
        for (Component* comp : live_components(*o)) {
            if (!comp->is_active_and_enabled()) continue;
            detail::guarded(*comp, "on_collision_enter", [comp, &c] { comp->on_collision_enter(c); });
        }
}

// The trigger's own object hears first, with the other collider as argument; then the other
// collider's object and its body's object hear, with the trigger as argument. The trigger's body
// is not told when it sits on another object.
void PhysicsWorld::deliver_trigger(Collider& trigger, Collider& other, bool enter) {
    // A callback may destroy either collider, so both are held through Ref and tested again before
    // the next object is called.
    Ref<Collider> t(&trigger), o(&other);
    auto call = [enter](GameObject& target, Collider& arg) {
        for (Component* comp : live_components(target)) {
            if (!comp->is_active_and_enabled()) continue;
            if (enter)
                detail::guarded(*comp, "on_trigger_enter", [comp, &arg] { comp->on_trigger_enter(arg); });
            else
                detail::guarded(*comp, "on_trigger_exit", [comp, &arg] { comp->on_trigger_exit(arg); });
        }
    };
    call(trigger.game_object(), other);
    if (!t || !o) return;
    for (GameObject* g : listeners_of(other)) {
        if (!t || !o) return;
        call(*g, trigger);
    }
}

}  // namespace eng
