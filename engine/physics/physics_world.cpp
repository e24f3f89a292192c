/*
 * Carries state between the scene's components and Bullet around each fixed step: poses,
 * velocities and forces go in, the simulation runs, results are written back, and then the contact
 * and trigger callbacks go out. Impl owns a native record for each registered collider and body,
 * and the component holds a bare pointer to it that must be cleared on removal. Adding or removing
 * marks the structure dirty for a later rebuild. The written_ values remember what physics last
 * stored, so a difference at the next step means that other code changed the pose or velocity.
 */
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/bullet_world.hpp"

namespace eng {

using namespace physics_detail;

namespace {
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
}  // namespace

PhysicsWorld::Impl::Impl() {
    world.setGravity(bt(gravity));
    // Static colliders sleep; their bounds are refreshed when they are moved (pull_poses).
    world.setForceUpdateAllAabbs(false);
    // Bullet needs this callback for ghost objects to keep track of what overlaps them.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghost_pairs);
}

PhysicsWorld::Impl::~Impl() {
    // Unhooked first, so the removals below no longer call into ghost_pairs. Objects must leave
    // the world before their owners free them, as Bullet holds bare pointers.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(nullptr);
    for (auto& c : colliders)
        if (c->object) world.removeCollisionObject(c->object.get());
    for (auto& b : bodies) remove_body_from_world(*b);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (they should not) must not call into it.
    for (auto& c : impl_->colliders) c->owner->world_ = nullptr, c->owner->native_ = nullptr;
    for (auto& b : impl_->bodies) b->owner->world_ = nullptr, b->owner->native_ = nullptr;
}

PhysicsWorld& PhysicsWorld::get() { return Runtime::current().service<PhysicsWorld>(); }
PhysicsWorld* PhysicsWorld::find() {
    return Runtime::has_current() ? Runtime::current().find_service<PhysicsWorld>() : nullptr;
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::set_gravity(Vec3 g) {
    if (!finite(g)) {
        Log::warning("physics: gravity must be finite; unchanged");
        return;
    }
    impl_->gravity = g;
    impl_->world.setGravity(bt(g));
    // Bodies carry a gravity of their own in Bullet, so those already present are updated one by
    // one; kinematic bodies and those with use_gravity off are passed over.
    for (auto& b : impl_->bodies)
        if (b->body && b->props.use_gravity && !b->props.kinematic) b->body->setGravity(bt(g));
}

// ---- registration ----

void PhysicsWorld::add(Collider& c) {
    // Adding a collider twice does nothing; native_ doubles as the sign that it is registered.
    if (c.native_) return;
    auto cn = std::make_unique<ColliderNative>();
    cn->owner = &c;
    c.native_ = cn.get();
    c.world_ = this;
    impl_->colliders.push_back(std::move(cn));
    impl_->structure_dirty = true;
}

void PhysicsWorld::remove(Collider& c) {
    if (!c.native_) return;
    ColliderNative* cn = c.native_;
    // Detaching has to come before the erase, which frees the record. After the erase cn and
    // c.native_ dangle until native_ is cleared below.
    impl_->detach(*cn);
    std::erase_if(impl_->colliders, [cn](auto& p) { return p.get() == cn; });
    impl_->forget_pairs_of(&c);
    c.native_ = nullptr;
    c.world_ = nullptr;
    impl_->structure_dirty = true;
}

void PhysicsWorld::add(Rigidbody& b) {
    if (b.native_) return;
    auto bn = std::make_unique<BodyNative>();
    bn->owner = &b;
    b.native_ = bn.get();
    b.world_ = this;
    impl_->bodies.push_back(std::move(bn));
    impl_->structure_dirty = true;
}

void PhysicsWorld::remove(Rigidbody& b) {
    if (!b.native_) return;
    BodyNative* bn = b.native_;
    // Its colliders turn static, or join a body further up, at the next rebuild.
    for (auto& cn : impl_->colliders)
        if (cn->body == bn) {
            // Each collider lets go of the body before its record is freed, and its wanted role is
            // reset so that no pointer to the old body or outdated role is left for the rebuild.
            impl_->detach(*cn);
            cn->body = nullptr;
            cn->wanted = Role::none;
        }
    impl_->remove_body_from_world(*bn);
    std::erase_if(impl_->bodies, [bn](auto& p) { return p.get() == bn; });
    b.native_ = nullptr;
    b.world_ = nullptr;
    impl_->structure_dirty = true;
}

int PhysicsWorld::body_count() const { return int(impl_->bodies.size()); }
int PhysicsWorld::static_collider_count() const {
    return int(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                             [](auto& c) { return c->role == Role::fixed; }));
}
int PhysicsWorld::trigger_count() const {
    return int(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                             [](auto& c) { return c->role == Role::trigger; }));
}

// Answers from the pairs kept after the last collected step, not from a fresh overlap test. The
// order of arguments matters: the trigger must be first.
bool PhysicsWorld::is_inside(const Collider& trigger, const Collider& other) const {
    PairKey k{&trigger, &other};
    return std::find_if(impl_->inside.begin(), impl_->inside.end(),
                        [&k](const PairKey& p) { return p.a == k.a && p.b == k.b; }) != impl_->inside.end();
}

// ---- the step ----

namespace {

// How fast the two sides ran into each other along the contact normal (seen
// from side a: normals point from b towards a); without points, the whole speed.
float closing_speed(Vec3 relative_velocity, const std::vector<ContactPoint>& contacts) {
    if (contacts.empty()) return length(relative_velocity);
    Vec3 n{};
    for (const ContactPoint& p : contacts) n += p.normal;
    // Averages the direction over the contact points. Normals that cancel out, such as two facing
    // each other, give no direction, so the full speed is used instead.
    n = normalized(n);
    if (n == Vec3{}) return length(relative_velocity);
    // With a relative velocity of (3,0,0) and a normal of (-1,0,0) the result is 3. Sides that are
    // moving apart give 0, not a negative speed.
    return std::max(0.0f, -dot(relative_velocity, n));
}

bool reported(const Collider& side, float closing) {
    const Rigidbody* rb = side.attached_rigidbody();
    // Written as a negation so that a NaN threshold also counts as no threshold. A side without a
    // body is told of every new contact.
    return !rb || !(rb->min_contact_speed > 0) || closing >= rb->min_contact_speed;
}

}  // namespace

// Runs one step from input to callbacks, in an order the parts depend on. Events are collected
// into local lists before the first callback, so callbacks may add or remove colliders while the
// lists are being worked through.
void PhysicsWorld::fixed_step(float dt) {
    // The negated test also turns away NaN.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    impl_->prepare(dt);
    // With zero substeps Bullet advances by exactly dt, with no time carried over and no
    // interpolation between steps.
    impl_->world.stepSimulation(dt, 0, dt);
    // Comes before the callbacks, so they read transforms and velocities from after the step.
    impl_->write_back();
    if (listener_) listener_->on_step(dt);
    std::vector<ContactEvent> contacts;
    std::vector<TriggerEvent> triggers;
    impl_->collect_events(contacts, triggers);
    for (auto& e : contacts) {
        // A callback for an earlier event may have destroyed a collider or taken it out of the
        // world.
        if (!e.a || !e.b || !e.a->world_ || !e.b->world_) continue;
        const float closing = closing_speed(e.relative_velocity, e.contacts);
        if (reported(*e.a, closing)) deliver_collision(*e.a, *e.b, e.relative_velocity, e.contacts);
        // Checked again, because the callback for a may have removed either side.
        if (!e.a || !e.b || !e.a->world_ || !e.b->world_) continue;
        std::vector<ContactPoint> flipped = e.contacts;
        // From b's side the normals and the relative velocity are reversed, which leaves the
        // closing speed the same. The threshold is still tested separately for each side, so one
        // may hear of a contact that the other does not.
        for (auto& p : flipped) p.normal = -p.normal;
        if (reported(*e.b, closing)) deliver_collision(*e.b, *e.a, -e.relative_velocity, std::move(flipped));
    }
    for (auto& e : triggers) {
        if (!e.trigger || !e.other) continue;
        // An exit is only owed to colliders still in the world.
        if (!e.trigger->world_ || !e.other->world_) continue;
        deliver_trigger(*e.trigger, *e.other, e.enter);
    }
}

// Brings Bullet up to date with the Transforms without advancing time, so queries see objects that
// were moved since the last step. Pending forces and velocity changes are left for prepare.
void PhysicsWorld::sync_transforms() {
    impl_->rebuild();
    impl_->pull_poses();
    impl_->world.updateAabbs();
}

// Poses are pulled before state is pushed, because push_body_state records the body's pose as the
// start of the step.
void PhysicsWorld::Impl::prepare(float dt) {
    rebuild();
    pull_poses();
    for (auto& b : bodies) push_body_state(*b, dt);
}

void PhysicsWorld::Impl::pull_poses() {
    for (auto& owned : bodies) {
        BodyNative& bn = *owned;
        if (!bn.body) continue;
        const Transform& tf = bn.owner->transform();
        // A dynamic body whose local pose is still what physics wrote belongs to the simulation
        // and is left alone. Only the local pose is compared, so moving a parent does not by
        // itself move such a body.
        if (!bn.props.kinematic && bn.written && tf.local_position() == bn.written_local_pos &&
            tf.local_rotation() == bn.written_local_rot)
            continue;
        Quat r = tf.rotation();
        Vec3 p = tf.position();
        if (!finite(p) || !finite(r)) {
            Log::warning("physics: '" + bn.owner->game_object().path() + "' has a non-finite pose; body not moved");
            continue;
        }
        // Bullet places a body by its centre of mass, not by the object's origin. With p at
        // (1,0,0), an offset of (0,0.5,0) and no rotation the body goes to (1,0.5,0); write_back
        // takes the offset off again.
        btTransform pose = bt_pose(p + r * bn.com_offset, r);
        // A kinematic body standing still keeps its bounds (set once after it joined).
        if (bn.props.kinematic && bn.bounded && pose == bn.body->getWorldTransform()) continue;
        bn.body->setWorldTransform(pose);
        // A kinematic body keeps its previous pose as the interpolation pose, so
        // Bullet sees how far it moved and pushes dynamic bodies accordingly.
        if (!bn.props.kinematic) bn.body->setInterpolationWorldTransform(pose);
        // Dynamic bodies are bounded in the step itself (StepWorld::updateAabbs).
        if (bn.in_world && bn.props.kinematic) {
            world.updateSingleAabb(bn.body.get());
            bn.bounded = true;
        }
        bn.written = true;
        bn.written_local_pos = tf.local_position();
        bn.written_local_rot = tf.local_rotation();
    }
    for (auto& owned : colliders) {
        ColliderNative& cn = *owned;
        if (!cn.object) continue;
        const Transform& tf = cn.owner->transform();
        Quat r = tf.rotation();
        // The collider's centre is scaled first and then rotated along with the shape offset, so
        // both are in the object's own axes.
        Vec3 p = tf.position() + r * (scale(cn.key.scale, cn.owner->center) + cn.shape_offset);
        if (p == cn.placed_pos && r == cn.placed_rot) continue;
        // NaN never equals the stored pose, so bad values get past the check above and are stopped
        // here; the object keeps its last good placement.
        if (!finite(p) || !finite(r)) continue;
        cn.placed_pos = p;
        cn.placed_rot = r;
        cn.object->setWorldTransform(bt_pose(p, r));
        world.updateSingleAabb(cn.object.get());
    }
}

// Hands one body's velocity changes and gathered forces to Bullet, and records the state from
// which the step starts. It runs once per step, as the gathered forces are used up here.
void PhysicsWorld::Impl::push_body_state(BodyNative& bn, float dt) {
    if (!bn.body) return;
    Rigidbody& rb = *bn.owner;
    btRigidBody& body = *bn.body;
    auto clear_pending = [&rb] {
        rb.force_ = rb.impulse_ = rb.torque_ = rb.angular_impulse_ = Vec3{};
        rb.angular_acceleration_ = rb.angular_velocity_change_ = Vec3{};
    };
    if (bn.props.kinematic) {
        // It moves as its Transform moved since the last step (as Bullet will take
        // it): that is its velocity, for contact speeds and for whoever reads it.
        btVector3 lin(0, 0, 0), ang(0, 0, 0);
        // Equal poses mean the body did not move, and both velocities stay zero.
        if (!(body.getInterpolationWorldTransform() == body.getWorldTransform()))
            btTransformUtil::calculateVelocity(body.getInterpolationWorldTransform(), body.getWorldTransform(), dt, lin,
                                               ang);
        rb.velocity = bn.written_velocity = bn.pre_velocity = from_bt(lin);
        rb.angular_velocity = bn.written_angular = bn.pre_angular = from_bt(ang);
        clear_pending();
        return;
    }
    // Only a velocity that other code changed since the last write is pushed; otherwise Bullet
    // keeps its own. A non-finite value is refused, and for a body in the world write_back
    // replaces it after the step.
    if (rb.velocity != bn.written_velocity) {
        if (finite(rb.velocity))
            body.setLinearVelocity(bt(rb.velocity));
        else
            Log::warning("physics: non-finite velocity on '" + rb.game_object().path() + "' ignored");
    }
    if (rb.angular_velocity != bn.written_angular) {
        if (finite(rb.angular_velocity))
            body.setAngularVelocity(bt(rb.angular_velocity));
        else
            Log::warning("physics: non-finite angular velocity on '" + rb.game_object().path() + "' ignored");
    }
    // All or nothing: one non-finite value drops all six for this step.
    if (finite(rb.force_) && finite(rb.torque_) && finite(rb.impulse_) && finite(rb.angular_impulse_) &&
        finite(rb.angular_acceleration_) && finite(rb.angular_velocity_change_)) {
        body.applyCentralForce(bt(rb.force_));
        body.applyTorque(bt(rb.torque_));
        if (rb.impulse_ != Vec3{}) body.applyCentralImpulse(bt(rb.impulse_));
        if (rb.angular_impulse_ != Vec3{}) body.applyTorqueImpulse(bt(rb.angular_impulse_));
        // Changes the spin directly, whatever the body's inertia. An acceleration of 10 over a dt
        // of 0.02 adds 0.2 rad/s.
        Vec3 dw = rb.angular_acceleration_ * dt + rb.angular_velocity_change_;
        // Setting a velocity bypasses Bullet's angular factor, so it is applied by hand to keep
        // locked axes still.
        if (dw != Vec3{}) body.setAngularVelocity(body.getAngularVelocity() + bt(dw) * body.getAngularFactor());
    } else {
        Log::warning("physics: non-finite force on '" + rb.game_object().path() + "' ignored");
    }
    // Cleared after refused input as well, or the same bad value would block the next step too.
    clear_pending();
    // Taken after the impulses and before the simulation, so contact events see the speed at which
    // the body went into the step. sweep_fast_parts starts its rays from this pose.
    bn.pre_pose = body.getWorldTransform();
    bn.pre_velocity = from_bt(body.getLinearVelocity());
    bn.pre_angular = from_bt(body.getAngularVelocity());
}

void PhysicsWorld::Impl::write_back() {
    for (auto& owned : bodies) {
        BodyNative& bn = *owned;
        if (!bn.body || bn.props.kinematic || !bn.in_world) continue;
        Rigidbody& rb = *bn.owner;
        Transform& tf = rb.transform();
        const btTransform& t = bn.body->getWorldTransform();
        Quat r = from_bt(t.getRotation());
        tf.set_rotation(r);
        // The rotation is needed to turn the offset back into world space: an origin of (1,0.5,0)
        // with offset (0,0.5,0) and no rotation puts the object at (1,0,0).
        tf.set_position(from_bt(t.getOrigin()) - r * bn.com_offset);
        bn.written = true;
        // Read back from the Transform instead of reusing the values above, so the exact
        // comparison in pull_poses does not mistake rounding for a move.
        bn.written_local_pos = tf.local_position();
        bn.written_local_rot = tf.local_rotation();
        rb.velocity = bn.written_velocity = from_bt(bn.body->getLinearVelocity());
        rb.angular_velocity = bn.written_angular = from_bt(bn.body->getAngularVelocity());
        // Bullet bounds bodies before integrating; queries between steps read the
        // bounds where the bodies are now. Only the query's copy is refreshed: the
        // broadphase takes the body's new bounds at the start of the next step.
        world.refresh_query_bounds(*bn.body);
    }
}

}  // namespace eng
