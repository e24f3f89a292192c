/*
 * Compares the world pose a Transform reports with one recomputed from the local values up the
 * parent chain. The fixture builds Root, Mid and Leaf in a line with a separate Other, and reads
 * their poses once in SetUp, so a later change has to reach poses that were already computed. The
 * cases of the main test run on the same objects one after another, so each starts from the
 * hierarchy and poses the previous one left.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"

using eng::GameObject;
using eng::Quat;
using eng::Transform;
using eng::Vec3;

namespace {

// The world pose composed parent by parent, without any cache.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// The recursion ends at an object without a parent, whose local values are its world values. Below
// a parent at (-4, 0, 0) with no rotation and scale 1, a local position of (0, 0, 5) gives (-4, 0,
// 5).
Pose walk(const GameObject& o) {
    const Transform& t = o.transform();
    if (!o.parent()) return {t.local_position(), t.local_rotation(), t.local_scale()};
    Pose p = walk(*o.parent());
    // Scale, then rotate, then shift. The results are compared for exact equality, so a
    // rearrangement that is equal on paper can still fail by rounding differently.
    return {p.rotation * eng::scale(p.scale, t.local_position()) + p.position,
            (p.rotation * t.local_rotation()).normalized(), eng::scale(p.scale, t.local_scale())};
}

// Bit for bit: the race replays depend on the cached pose being the walked one.
void expect_walked(const GameObject& o) {
    Pose w = walk(o);
    const Transform& t = o.transform();
    EXPECT_EQ(t.position(), w.position) << o.path();
    EXPECT_EQ(t.rotation().x, w.rotation.x) << o.path();
    EXPECT_EQ(t.rotation().y, w.rotation.y) << o.path();
    EXPECT_EQ(t.rotation().z, w.rotation.z) << o.path();
    EXPECT_EQ(t.rotation().w, w.rotation.w) << o.path();
    EXPECT_EQ(t.lossy_scale(), w.scale) << o.path();
}

// rt is declared first because members are initialised in order: the runtime has to exist before
// the objects are created.
struct Chain : ::testing::Test {
    eng::Runtime rt;
    GameObject* root = GameObject::create("Root");
    GameObject* mid = GameObject::create("Mid", root);
    GameObject* leaf = GameObject::create("Leaf", mid);
    GameObject* other = GameObject::create("Other");

    void SetUp() override {
        root->transform().set_local_position({1, 2, 3});
        root->transform().set_local_euler_angles({0, 30, 0});
        mid->transform().set_local_position({0, 0, 5});
        mid->transform().set_local_scale({2, 2, 2});
        mid->transform().set_local_euler_angles({10, 0, 0});
        leaf->transform().set_local_position({1, 0, 0});
        other->transform().set_local_position({-4, 0, 0});
        for (auto* o : {root, mid, leaf, other}) expect_walked(*o);  // fills the caches
    }
};

TEST_F(Chain, EveryKindOfChangeReachesTheDescendants) {
    struct Case {
        const char* what;
        void (*change)(Chain&);
    };
    const Case cases[] = {
        {"root local position",
         [](Chain& c) {
             c.root->transform().set_local_position({7, 0, 0});
         }},
        {"root world rotation",
         [](Chain& c) {
             c.root->transform().set_rotation(Quat::euler({0, 0, 45}));
         }},
        {"mid scale",
         [](Chain& c) {
             c.mid->transform().set_local_scale({1, 3, 1});
         }},
        {"mid world position",
         [](Chain& c) {
             c.mid->transform().set_position({0, 9, 0});
         }},
        {"mid rotate",
         [](Chain& c) {
             c.mid->transform().rotate({0, 90, 0});
         }},
        {"mid reparented, place kept", [](Chain& c) { c.mid->set_parent(c.other); }},
        {"mid reparented, local kept", [](Chain& c) { c.mid->set_parent(c.other, false); }},
        {"mid made a root", [](Chain& c) { c.mid->set_parent(nullptr, false); }},
        {"leaf moved under other", [](Chain& c) { c.leaf->transform().set_parent(&c.other->transform()); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.change(*this);
        for (auto* o : {root, mid, leaf, other}) expect_walked(*o);
        // Reads between changes must not freeze anything either.
        other->transform().translate({0, 1, 0});
        // Where mid or leaf hangs under other at this point, the shift of other also has to reach
        // that child; in the remaining cases other moves alone.
        for (auto* o : {root, mid, leaf, other}) expect_walked(*o);
    }
}

TEST_F(Chain, ReparentingWithThePlaceKeptLeavesTheWorldPose) {
    Vec3 before = leaf->transform().position();
    leaf->set_parent(other);
    Vec3 after = leaf->transform().position();
    // Keeping the place means deriving a new local pose from the world pose, which rounds, so this
    // comparison has a tolerance while expect_walked has none.
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);
    // A child made under a moved object sees the move.
    other->transform().set_position({0, 0, 0});
    GameObject* late = GameObject::create("Late", leaf);
    expect_walked(*late);
}

}  // namespace
