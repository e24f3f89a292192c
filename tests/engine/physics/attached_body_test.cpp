/*
 * Hangs one box collider on a wheel, moves the wheel between a car and a truck, and asks for the
 * attached body after each change, without running a frame in between.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/core/runtime.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"

using eng::GameObject;

namespace {

// The collider remembers its body; every change that moves it to another body
// (or to none) must be seen at the next ask.
TEST(AttachedBody, FollowsTheHierarchyAndTheBodiesState) {
    eng::Runtime rt;
    auto* car = GameObject::create("Car");
    auto* car_body = car->add_component<eng::Rigidbody>();
    auto* wheel = GameObject::create("Wheel", car);
    auto* box = wheel->add_component<eng::BoxCollider>();
    auto* truck = GameObject::create("Truck");
    auto* truck_body = truck->add_component<eng::Rigidbody>();

    EXPECT_EQ(box->attached_rigidbody(), car_body);
    // A disabled body does not count, and no other body stands above the wheel.
    car_body->set_enabled(false);
    EXPECT_EQ(box->attached_rigidbody(), nullptr);
    car_body->set_enabled(true);
    EXPECT_EQ(box->attached_rigidbody(), car_body);
    wheel->set_parent(truck);
    EXPECT_EQ(box->attached_rigidbody(), truck_body);
    // A body on the collider's own object wins over the parent's.
    auto* own = wheel->add_component<eng::Rigidbody>();
    EXPECT_EQ(box->attached_rigidbody(), own);
    eng::destroy(own);
    EXPECT_EQ(box->attached_rigidbody(), truck_body);
    // The wheel leaves while the truck is inactive; waking the truck must not claim it back.
    truck->set_active(false);
    wheel->set_parent(car);
    truck->set_active(true);
    EXPECT_EQ(box->attached_rigidbody(), car_body);
    car->set_active(false);
    car->set_active(true);
    EXPECT_EQ(box->attached_rigidbody(), car_body);
}

}  // namespace
