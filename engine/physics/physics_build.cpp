// Turning colliders and bodies into Bullet objects, and keeping them in step with
// their components' fields.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/bullet_world.hpp"
#include "engine/physics/heightfield_collider.hpp"
#include "engine/physics/mesh_collider.hpp"

namespace eng {

using namespace physics_detail;

namespace {

// Stands in for sizes that are zero, negative or not finite. It is not a lower clamp: a smaller
// positive size passes through unchanged.
constexpr float min_extent = 0.005f;

Vec3 abs3(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Gathers what a collider's shape depends on, so rebuild() can tell by one comparison whether it
// must be made again. The fields a, b and c mean different things for each kind, which works
// because kind is part of the key. Grids and meshes are keyed by revision and counts, not
// contents, so edits in place must go through set_triangles or set_heights to be noticed.
ShapeKey key_of(const Collider& c) {
    ShapeKey k;
    k.kind = c.kind();
    k.center = c.center;
    k.scale = c.transform().lossy_scale();
    k.is_trigger = c.is_trigger;
    switch (c.kind()) {
        case ColliderKind::box: {
            Vec3 s = static_cast<const BoxCollider&>(c).size;
            k.a = s.x, k.b = s.y, k.c = s.z;
            break;
        }
        case ColliderKind::sphere: k.a = static_cast<const SphereCollider&>(c).radius; break;
        case ColliderKind::capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            k.a = cap.radius, k.b = cap.height, k.c = float(cap.direction);
            break;
        }
        case ColliderKind::mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            k.revision = m.revision();
            // Folds both array sizes into one number: 4 vertices and 6 indices give 18. This
            // catches fields filled directly, without a revision bump, when the sum changes.
            k.vertex_count = m.vertices.size() * 3 + m.indices.size();
            break;
        }
        case ColliderKind::heightfield: {
            auto& h = static_cast<const HeightfieldCollider&>(c);
            k.revision = h.revision();
            // Packs both counts into one float: 2 columns by 3 rows becomes 131075.
            k.a = h.size.x, k.b = h.size.y, k.c = float(h.columns) * 65536.0f + float(h.rows);
            k.vertex_count = h.heights.size();
            break;
        }
    }
    return k;
}

float positive_or(float v, float fallback, const Collider& c, const char* what) {
    if (std::isfinite(v) && v > 0) return v;
    Log::warning(std::string("physics: ") + what + " of the collider on '" + c.game_object().path() +
                 "' must be positive; using " + std::to_string(fallback));
    return fallback;
}

// Bullet's triangle shape only points at its mesh and does not own it, so the mesh is handed over
// through out and must outlive the returned shape. With no usable triangle the result is null and
// out is left untouched.
std::unique_ptr<btCollisionShape> mesh_shape(const MeshCollider& m, Vec3 scale, std::unique_ptr<btTriangleMesh>& out) {
    const std::string where = "'" + m.game_object().path() + "'";
    if (m.indices.size() % 3 != 0)
        Log::warning("physics: mesh collider on " + where + " has " + std::to_string(m.indices.size()) +
                     " indices, not a multiple of 3; the last ones are ignored");
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    int bad = 0;
    const int n = int(m.vertices.size());
    // The i + 2 bound drops an incomplete last triangle: 8 indices yield two triangles and the
    // last two are ignored.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        int a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            ++bad;
            continue;
        }
        mesh->addTriangle(bt(m.vertices[std::size_t(a)]), bt(m.vertices[std::size_t(b)]),
                          bt(m.vertices[std::size_t(c)]), false);
    }
    if (bad)
        Log::warning("physics: mesh collider on " + where + " skips " + std::to_string(bad) +
                     " triangles with indices outside its " + std::to_string(n) + " vertices");
    if (mesh->getNumTriangles() == 0) {
        Log::warning("physics: mesh collider on " + where + " has no triangles and collides with nothing");
        return nullptr;
    }
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    shape->setLocalScaling(bt(abs3(scale)));
    out = std::move(mesh);
    return shape;
}

// The mesh's triangles as its shape has them (scaled, the bad ones left out).
std::unique_ptr<PlanGrid> plan_of(const MeshCollider& m, Vec3 object_scale) {
    // Scale is baked into the vertices here, while the Bullet shape applies it as local scaling.
    // All vertices are kept, even unused ones, so the indices stay valid. The skip test below must
    // match the one in mesh_shape, or the two would disagree on which triangles exist.
    const Vec3 s = abs3(object_scale);
    std::vector<btVector3> vertices;
    vertices.reserve(m.vertices.size());
    for (Vec3 v : m.vertices) vertices.push_back(bt(scale(v, s)));
    std::vector<int> triangles;
    triangles.reserve(m.indices.size());
    const int n = int(m.vertices.size());
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        int a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        triangles.insert(triangles.end(), {a, b, c});
    }
    return std::make_unique<PlanGrid>(std::move(vertices), std::move(triangles));
}

}  // namespace

// Builds a shape at world scale, without position or rotation, which callers apply themselves.
// Null means there is nothing to collide with. mesh_out is filled for mesh colliders only, and the
// caller must keep it as long as the shape.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::make_shape(const Collider& c, Vec3 scale,
                                                                 std::unique_ptr<btTriangleMesh>& mesh_out) {
    Vec3 s = abs3(scale);
    switch (c.kind()) {
        case ColliderKind::box: {
            Vec3 size = static_cast<const BoxCollider&>(c).size;
            // Bullet takes half extents: size 2 under scale -3 becomes 6, then 3.
            Vec3 h{positive_or(std::fabs(size.x) * s.x, min_extent, c, "box size x") * 0.5f,
                   positive_or(std::fabs(size.y) * s.y, min_extent, c, "box size y") * 0.5f,
                   positive_or(std::fabs(size.z) * s.z, min_extent, c, "box size z") * 0.5f};
            auto box = std::make_unique<btBoxShape>(bt(h));
            // Keep thin boxes from being swallowed by the margin.
            box->setMargin(std::min({0.04f, h.x * 0.5f, h.y * 0.5f, h.z * 0.5f}));
            return box;
        }
        case ColliderKind::sphere: {
            // A sphere cannot become an ellipsoid, so the largest axis scale wins: radius 0.5
            // under scale (1, 2, 1) gives 1.
            float r = positive_or(static_cast<const SphereCollider&>(c).radius * std::max({s.x, s.y, s.z}), min_extent,
                                  c, "sphere radius");
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderKind::capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            int dir = cap.direction;
            if (dir < 0 || dir > 2) {
                Log::warning("physics: capsule on '" + c.game_object().path() + "' has direction " +
                             std::to_string(dir) + "; using 1 (y)");
                dir = 1;
            }
            float axis_scale = dir == 0 ? s.x : dir == 1 ? s.y : s.z;
            float side_scale = dir == 0 ? std::max(s.y, s.z) : dir == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float r = positive_or(cap.radius * side_scale, min_extent, c, "capsule radius");
            // Bullet's capsule height leaves out the caps. Height 2 with radius 0.5 gives a middle
            // part of 1; a capsule shorter than its two caps gets 0 and acts as a sphere.
            float h = std::max(cap.height * axis_scale - 2 * r, 0.0f);
            if (dir == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (dir == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case ColliderKind::mesh: return mesh_shape(static_cast<const MeshCollider&>(c), scale, mesh_out);
        case ColliderKind::heightfield: return heightfield_shape(static_cast<const HeightfieldCollider&>(c), s);
    }
    return nullptr;
}

// Brings Bullet in line with the components in two passes. Colliders go first, because detaching
// or attaching one marks its body's parts as dirty, and the second pass then rebuilds each marked
// body once, however many of its colliders changed.
void PhysicsWorld::Impl::rebuild() {
    for (auto& owned : colliders) {
        ColliderNative& cn = *owned;
        Rigidbody* rb = cn.owner->attached_rigidbody();
        BodyNative* body = rb ? rb->native_ : nullptr;
        // Being a trigger outranks belonging to a body: such a collider gets its own object and
        // stays out of the compound.
        Role want = cn.owner->is_trigger ? Role::trigger : body ? Role::body_part : Role::fixed;
        ShapeKey key = key_of(*cn.owner);
        // Compares the wanted role, not the actual one. attach() may lower role to ignored, and
        // comparing that would retry the same failing collider, and repeat its warning, on every
        // rebuild.
        if (want == cn.wanted && body == cn.body && key == cn.key) continue;
        // Must run before the fields below are overwritten, since detach() uses the old role and
        // body to mark the body being left.
        detach(cn);
        cn.wanted = want;
        cn.role = want;
        cn.body = body;
        cn.key = key;
        attach(cn);
    }
    for (auto& owned : bodies) {
        BodyNative& bn = *owned;
        // Child shapes are placed relative to the centre of mass, so moving it means placing them
        // all again.
        if (bn.owner->center_of_mass != bn.props.center_of_mass) bn.parts_dirty = true;
        if (bn.parts_dirty)
            rebuild_compound(bn);
        else
            apply_props(bn, false);
    }
    structure_dirty = false;
}

// Undoes attach(). The world lets go of the object before it is destroyed, and the shape goes
// before the mesh it points into.
void PhysicsWorld::Impl::detach(ColliderNative& cn) {
    if (cn.object) {
        world.removeCollisionObject(cn.object.get());
        cn.object.reset();
        targets_dirty = true;
    }
    cn.shape.reset();
    cn.mesh.reset();
    cn.plan.reset();
    // The slot is emptied, not erased, so the child indices of the body's other colliders stay
    // right until the compound is rebuilt.
    if (cn.role == Role::body_part && cn.body) {
        cn.body->parts_dirty = true;
        if (cn.child_index >= 0 && cn.child_index < int(cn.body->parts.size()))
            cn.body->parts[std::size_t(cn.child_index)] = nullptr;
    }
    cn.child_index = -1;
    cn.role = Role::none;
}

// Acts on the role rebuild() has just set. Fixed colliders and triggers get their own collision
// object here; body parts only mark their body, whose compound is built later in
// rebuild_compound().
void PhysicsWorld::Impl::attach(ColliderNative& cn) {
    Collider& c = *cn.owner;
    if (cn.role == Role::body_part && (c.kind() == ColliderKind::mesh || c.kind() == ColliderKind::heightfield)) {
        const char* what = c.kind() == ColliderKind::mesh ? "mesh" : "heightfield";
        Log::warning(std::string("physics: ") + what + " collider on '" + c.game_object().path() +
                     "' belongs to a moving body; " + what + " colliders are static only, so it is ignored");
        cn.role = Role::ignored;
        return;
    }
    if (cn.role == Role::body_part) {
        cn.body->parts_dirty = true;
        return;
    }
    if (cn.role != Role::fixed && cn.role != Role::trigger) return;
    // A null shape turns the collider into an ignored one, which stays so until its key, body or
    // wanted role changes.
    cn.shape = make_shape(c, cn.key.scale, cn.mesh);
    if (!cn.shape) {
        cn.role = Role::ignored;
        return;
    }
    if (cn.role == Role::fixed && c.kind() == ColliderKind::mesh)
        cn.plan = plan_of(static_cast<const MeshCollider&>(c), cn.key.scale);
    cn.shape_offset = {};
    // Bullet centres a height field on the middle of its height range, so the shape is moved back
    // up by that amount: a middle of 4 under y scale 2 gives an offset of 8.
    if (auto* hf = dynamic_cast<OwnedHeightfield*>(cn.shape.get()))
        cn.shape_offset = {0, hf->middle * std::fabs(cn.key.scale.y), 0};
    const bool trigger = cn.role == Role::trigger;
    if (trigger) {
        auto ghost = std::make_unique<btGhostObject>();
        ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        cn.object = std::move(ghost);
    } else {
        cn.object = std::make_unique<btCollisionObject>();
    }
    cn.object->setCollisionShape(cn.shape.get());
    cn.object->setUserPointer(&cn);
    cn.object->setUserIndex(trigger ? kind_trigger : kind_fixed);
    // Triggers are kept active so their bounds follow them as they move; fixed objects start
    // asleep and cost no bounds update each step.
    cn.object->setActivationState(trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    cn.object->setFriction(0.8f);
    const Transform& tf = c.transform();
    cn.placed_rot = tf.rotation();
    // The centre is scaled with its sign kept, while the shape itself uses absolute scale, so a
    // mirrored object still puts its shape on the mirrored side.
    cn.placed_pos = tf.position() + cn.placed_rot * (scale(cn.key.scale, c.center) + cn.shape_offset);
    cn.object->setWorldTransform(bt_pose(cn.placed_pos, cn.placed_rot));
    // A trigger under a body moves with it and takes the moving filter pair; other triggers take
    // the fixed pair.
    int group = trigger ? (cn.body ? group_moving_trigger : group_fixed_trigger) : group_fixed;
    int mask = trigger ? (cn.body ? mask_moving_trigger : mask_fixed_trigger) : mask_fixed;
    world.addCollisionObject(cn.object.get(), group, mask);
    // Padded as every later refresh pads them; a sleeping static is not refreshed each step.
    world.updateSingleAabb(cn.object.get());
    targets_dirty = true;
}

// Builds a body's compound shape afresh from its colliders, creates the Bullet body on first use,
// and finishes with a forced apply_props() that sets mass and inertia for the new shape and puts
// the body back in the world.
void PhysicsWorld::Impl::rebuild_compound(BodyNative& bn) {
    Rigidbody& rb = *bn.owner;
    const Transform& tf = rb.transform();
    bn.com_offset = scale(tf.lossy_scale(), rb.center_of_mass);
    const Quat rot = tf.rotation();
    // Bullet treats a body's origin as its centre of mass, so the body is placed there and not at
    // the object's position. With the object at 0, the centre of mass at y 1 and a collider at y
    // 3, the child sits at y 2.
    const Vec3 origin = tf.position() + rot * bn.com_offset;
    const Quat inv = rot.inverse();

    auto compound = std::make_unique<btCompoundShape>(true);
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<Collider*> parts;
    for (auto& owned : colliders) {
        ColliderNative& cn = *owned;
        // Meshes and heightfields do not get here, since attach() has already set their role to
        // ignored; the triangle mesh argument below is therefore only a placeholder.
        if (cn.role != Role::body_part || cn.body != &bn) continue;
        std::unique_ptr<btTriangleMesh> unused;
        auto shape = make_shape(*cn.owner, cn.key.scale, unused);
        if (!shape) continue;
        const Transform& ct = cn.owner->transform();
        Quat cr = ct.rotation();
        Vec3 cw = ct.position() + cr * scale(cn.key.scale, cn.owner->center);
        compound->addChildShape(bt_pose(inv * (cw - origin), inv * cr), shape.get());
        // Equals the child's index in the compound, as both lists grow together; parts maps that
        // index back to the collider.
        cn.child_index = int(parts.size());
        parts.push_back(cn.owner);
        shapes.push_back(std::move(shape));
    }

    // Taken out before the shape changes, so Bullet drops the contact pairs cached for the old
    // one. apply_props() adds it again.
    remove_body_from_world(bn);
    if (!bn.empty_shape) bn.empty_shape = std::make_unique<btEmptyShape>();
    // A body without colliders still needs a shape, so it gets an empty one and can fall and move
    // without touching anything.
    btCollisionShape* use = parts.empty() ? bn.empty_shape.get() : static_cast<btCollisionShape*>(compound.get());
    if (!bn.body) {
        // The mass of 1 is temporary; apply_props() below sets the real mass and inertia.
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, use);
        bn.body = std::make_unique<btRigidBody>(info);
        bn.body->setUserPointer(&bn);
        bn.body->setUserIndex(kind_body);
        bn.body->setActivationState(DISABLE_DEACTIVATION);
        bn.body->setFriction(0.6f);
        bn.body->setLinearVelocity(bt(rb.velocity));
        bn.body->setAngularVelocity(bt(rb.angular_velocity));
        bn.written_velocity = rb.velocity;
        bn.written_angular = rb.angular_velocity;
        bn.props = BodyProps{};
    } else {
        bn.body->setCollisionShape(use);
    }
    bn.body->setWorldTransform(bt_pose(origin, rot));
    // Matching the interpolation pose to the new one keeps Bullet from reading the jump as motion.
    bn.body->setInterpolationWorldTransform(bn.body->getWorldTransform());
    bn.written = true;
    bn.written_local_pos = tf.local_position();
    bn.written_local_rot = tf.local_rotation();
    // The old compound and children are released only now, when the body already points at the new
    // shape. Bullet's compound does not own its children, so child_shapes must live as long as it
    // does.
    bn.compound = std::move(compound);
    bn.child_shapes = std::move(shapes);
    bn.parts = std::move(parts);
    bn.parts_dirty = false;
    apply_props(bn, true);
}

// Copies the component's settings to the Bullet body. It returns early when nothing changed,
// unless force is set, which a rebuilt shape needs because its inertia differs even with equal
// settings.
void PhysicsWorld::Impl::apply_props(BodyNative& bn, bool force) {
    Rigidbody& rb = *bn.owner;
    BodyProps p;
    p.mass = rb.mass;
    p.kinematic = rb.is_kinematic;
    p.use_gravity = rb.use_gravity;
    p.drag = rb.drag;
    p.angular_drag = rb.angular_drag;
    p.freeze[0] = rb.freeze_rotation_x;
    p.freeze[1] = rb.freeze_rotation_y;
    p.freeze[2] = rb.freeze_rotation_z;
    p.center_of_mass = rb.center_of_mass;
    if (!force && p == bn.props && bn.in_world) return;
    const bool became_kinematic = p.kinematic && (!bn.props.kinematic || force);
    // Collision filters are fixed when a body is added, so a switch between kinematic and dynamic
    // needs a removal and a new add.
    remove_body_from_world(bn);
    btRigidBody& body = *bn.body;

    float m = rb.effective_mass();
    // Warns only when the mass differs from the one last applied, so an unusable value is not
    // reported again at each later change.
    if (m != rb.mass && rb.mass != bn.props.mass)
        Log::warning("physics: body on '" + rb.game_object().path() + "' has mass " + std::to_string(rb.mass) +
                     "; using " + std::to_string(m));
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (p.kinematic) {
        // Setting zero mass makes Bullet flag the body as static, so the collision flags must be
        // written after it to leave only the kinematic one.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        // Without child shapes there is nothing to derive inertia from, so a tenth of the mass is
        // used on each axis: 10 kg gives 1.
        if (bn.compound && bn.compound->getNumChildShapes() > 0)
            bn.compound->calculateLocalInertia(m, bn.inertia);
        else
            bn.inertia = btVector3(1, 1, 1) * (0.1f * m);
        body.setCollisionFlags(flags);
        body.setMassProps(m, bn.inertia);
    }
    if (became_kinematic) {
        // Stopped dead: no leftover velocity, and no velocity inferred from the switch.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        rb.velocity = rb.angular_velocity = Vec3{};
        bn.written_velocity = bn.written_angular = Vec3{};
    }
    int bflags = body.getFlags();
    // Without this flag Bullet gives the body the world's gravity as it is added, whatever
    // use_gravity says.
    body.setFlags(p.use_gravity ? bflags & ~BT_DISABLE_WORLD_GRAVITY : bflags | BT_DISABLE_WORLD_GRAVITY);
    // Bullet keeps (1 - damping) of the velocity per second, so this form makes drag an
    // exponential decay rate: drag 1 gives damping 0.632 and leaves about 37% after one second.
    // Negative drag counts as 0.
    body.setDamping(1 - std::exp(-std::max(p.drag, 0.0f)), 1 - std::exp(-std::max(p.angular_drag, 0.0f)));
    body.setAngularFactor(btVector3(p.freeze[0] ? 0 : 1, p.freeze[1] ? 0 : 1, p.freeze[2] ? 0 : 1));
    body.updateInertiaTensor();
    // Stored before the add below, which picks the filters from bn.props.
    bn.props = p;
    add_body_to_world(bn);
    // Set after the add, since adding a body can overwrite its gravity.
    body.setGravity(p.use_gravity && !p.kinematic ? bt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::add_body_to_world(BodyNative& bn) {
    if (bn.in_world || !bn.body) return;
    bool kin = bn.props.kinematic;
    world.addRigidBody(bn.body.get(), kin ? group_kinematic : group_dynamic, kin ? mask_kinematic : mask_dynamic);
    bn.in_world = true;
    bn.bounded = false;
    targets_dirty = true;
}

// Does nothing for a body already out of the world, so rebuild_compound() and apply_props() can
// both call it in a row.
void PhysicsWorld::Impl::remove_body_from_world(BodyNative& bn) {
    if (!bn.in_world || !bn.body) return;
    world.removeRigidBody(bn.body.get());
    bn.in_world = false;
    targets_dirty = true;
}

// Gathers plain pointers to the live objects, sorted by use. They are not owned, so code that adds
// or removes an object sets targets_dirty to have the lists made again. Ignored colliders and body
// parts have no object of their own and are skipped.
void PhysicsWorld::Impl::refresh_targets() {
    fixed_objects.clear();
    trigger_objects.clear();
    body_objects.clear();
    for (auto& c : colliders)
        if (c->object) (c->role == Role::trigger ? trigger_objects : fixed_objects).push_back(c->object.get());
    for (auto& b : bodies)
        if (b->in_world) body_objects.push_back(b->body.get());
    targets_dirty = false;
}

}  // namespace eng
