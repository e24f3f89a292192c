#pragma once
// A behaviour attached to a GameObject. The engine calls the virtual callbacks in
// the order docs/frame-order.md describes; a component never calls them itself.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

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

    // Lifecycle callbacks. The empty per-frame ones note that they ran, so the frame
    // stops visiting a component that has nothing to do there (an override must
    // therefore not call them).
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void start() {}
    virtual void fixed_update() { lacks_ |= lacks_fixed_update; }
    virtual void update() { lacks_ |= lacks_update; }
    virtual void late_update() { lacks_ |= lacks_late_update; }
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

    // Dense id of the dynamic type, for lookups by type (see component_cast).
    std::uint32_t type_slot() const { return type_slot_; }

private:
    friend class GameObject;
    friend class Runtime;
    enum : std::uint8_t { lacks_fixed_update = 1, lacks_update = 2, lacks_late_update = 4 };
    Routine delayed_call(std::string method, float delay);
    GameObject* object_ = nullptr;
    std::uint32_t type_slot_ = ~0u;  // set when attached
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // on_enable ran and on_disable has not since
    bool started_ = false;
    std::uint8_t lacks_ = 0;  // per-frame callbacks found to be the empty defaults
};

namespace detail {

// Counts changes to the hierarchy, to which components exist, and to which are
// active and enabled; a cached lookup is good while it stands still.
inline std::uint64_t hierarchy_epoch_ = 1;
inline void hierarchy_changed() { ++hierarchy_epoch_; }

inline constexpr std::uint32_t max_type_slots = 1024;
// The slot of a dynamic component type, handed out on first sight (thread-safe).
std::uint32_t type_slot_of(const std::type_info& type);

// Per target type: whether a component of a given dynamic type converts to it
// (0 not yet known, 1 yes, 2 no). Learnt from one dynamic_cast per pair of types.
template <class T>
inline std::atomic<std::uint8_t> converts_to[max_type_slots];

}  // namespace detail

inline std::uint64_t hierarchy_epoch() { return detail::hierarchy_epoch_; }

// dynamic_cast<T*>, answered from the type slot once the pair of types has been seen.
template <class T>
T* component_cast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        const std::uint32_t slot = c->type_slot();
        if (slot >= detail::max_type_slots) return dynamic_cast<T*>(c);
        auto& known = detail::converts_to<T>[slot];
        const std::uint8_t v = known.load(std::memory_order_relaxed);
        if (v == 2) return nullptr;
        if constexpr (requires { static_cast<T*>(c); }) {
            if (v == 1) return static_cast<T*>(c);
        }
        T* t = dynamic_cast<T*>(c);
        known.store(t ? 1 : 2, std::memory_order_relaxed);
        return t;
    }
}

// The registered type name of a component (engine/data); the C++ name otherwise.
std::string component_type_name(const Component& component);

// Calls a method registered for the component's type by name; false when there is
// none. Defined by the reflection registry (engine/data).
bool call_method_by_name(Component& component, std::string_view method);

}  // namespace eng
