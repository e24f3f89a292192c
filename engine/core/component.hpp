#pragma once
// A behaviour attached to a GameObject. The engine calls the virtual callbacks in
// the order docs/frame-order.md describes; a component never calls them itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& game_object() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const;

    template <class T>
    T* get_component() const;

    // Lifecycle callbacks.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void start() {}
    virtual void fixed_update() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_destroy() {}
    // Physics callbacks (delivered after the physics step that caused them).
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    // The window lost or regained focus.
    virtual void on_application_focus(bool) {}

    // Routines run on this component's object: deactivating or destroying it ends them.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();
    // Calls the registered method `method` after `seconds` of scaled time.
    void invoke(std::string method, float seconds);
    void cancel_invoke(std::string_view method = {});
    bool is_invoking(std::string_view method = {}) const;

    bool has_started() const { return started_; }
    bool has_awoken() const { return awoken_; }

private:
    friend class GameObject;
    friend class Runtime;
    Routine delayed_call(std::string method, float delay);
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // on_enable ran and on_disable has not since
    bool started_ = false;
};

// The registered type name of a component (engine/data); the C++ name otherwise.
std::string component_type_name(const Component& component);

// Calls a method registered for the component's type by name; false when there is
// none. Defined by the reflection registry (engine/data).
bool call_method_by_name(Component& component, std::string_view method);

}  // namespace eng
