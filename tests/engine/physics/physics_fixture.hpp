/*
 * Tests build a scene with the helpers, advance it with seconds() or single frames, and then read
 * transforms, bodies or logs. Each PhysicsLog keeps the full collisions it heard, and those made
 * by log() also write short lines into the one events list, which shows the order of callbacks
 * across objects. The setup helpers add a component first and set its fields afterwards.
 */
#pragma once
// Small physics scenes for tests: a run, objects with bodies and colliders, and a
// component that writes every physics callback into a list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace test {

class PhysicsLog : public eng::Component {
public:
    std::string id = "log";
    // Borrowed from the fixture; while it is null no lines are written, but collisions still fills
    // up.
    std::vector<std::string>* out = nullptr;
    std::vector<eng::Collision> collisions;

    void on_collision_enter(const eng::Collision& c) override {
        collisions.push_back(c);
        // The name is that of the other object, the one that was hit.
        note("hit " + c.game_object->name());
    }
    void on_trigger_enter(eng::Collider& c) override { note("enter " + c.game_object().name()); }
    void on_trigger_exit(eng::Collider& c) override { note("exit " + c.game_object().name()); }

private:
    void note(const std::string& what) {
        if (out) out->push_back(id + ": " + what);
    }
};

struct PhysicsTest : ::testing::Test {
    // GoogleTest makes a new fixture for each test, so each one starts with its own Runtime.
    eng::Runtime rt;
    std::vector<std::string> events;
    static constexpr double dt = 1.0 / 60;

    eng::GameObject* object(const std::string& name, eng::Vec3 at, eng::GameObject* parent = nullptr) {
        eng::GameObject* o = eng::GameObject::create(name, parent);
        o->transform().set_position(at);
        return o;
    }
    eng::Rigidbody* body(eng::GameObject* o, float mass = 1) {
        auto* rb = o->add_component<eng::Rigidbody>();
        rb->mass = mass;
        return rb;
    }
    eng::BoxCollider* box(eng::GameObject* o, eng::Vec3 size, bool trigger = false) {
        auto* b = o->add_component<eng::BoxCollider>();
        b->size = size;
        b->is_trigger = trigger;
        return b;
    }
    eng::SphereCollider* sphere(eng::GameObject* o, float radius, bool trigger = false) {
        auto* s = o->add_component<eng::SphereCollider>();
        s->radius = radius;
        s->is_trigger = trigger;
        return s;
    }
    PhysicsLog* log(eng::GameObject* o, std::string id) {
        auto* l = o->add_component<PhysicsLog>();
        l->id = std::move(id);
        l->out = &events;
        return l;
    }
    // A 100 x 1 x 100 static floor whose top is at y = 0.
    eng::GameObject* floor(const std::string& tag = "Untagged") {
        eng::GameObject* f = object("Floor", {0, -0.5f, 0});
        f->set_tag(tag);
        box(f, {100, 1, 100});
        return f;
    }
    // Runs whole frames. Adding 0.5 rounds to the nearest one, so a quotient that falls just under
    // 30 still gives 30 frames.
    void seconds(double s) { rt.frames(int(s / dt + 0.5), dt); }
    eng::PhysicsWorld& world() { return eng::PhysicsWorld::get(); }
};

}  // namespace test
