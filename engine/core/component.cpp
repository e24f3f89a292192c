/*
 * Switches components on and off, starts and stops their routines through the current Runtime, and
 * hands out the type numbers that component_cast relies on. enabled_ is what was asked for, while
 * live_ records that on_enable was sent; GameObject keeps the same pair when it activates or
 * deactivates, so the two callbacks alternate.
 */
#include "engine/core/component.hpp"

#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/callbacks.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    detail::hierarchy_changed();
    // On an inactive object only the flag changes; on_enable follows when the object becomes
    // active.
    if (!object_ || !object_->active_in_hierarchy()) return;
    if (enabled && !live_) {
        // Set before the callback, so an on_enable that calls set_enabled(false) finds the
        // component live and gets its on_disable.
        live_ = true;
        detail::hierarchy_changed();
        detail::guarded(*this, "on_enable", [this] { on_enable(); });
    } else if (!enabled && live_) {
        live_ = false;
        detail::hierarchy_changed();
        detail::guarded(*this, "on_disable", [this] { on_disable(); });
    }
}

bool Component::is_active_and_enabled() const { return enabled_ && object_ && object_->active_in_hierarchy(); }

RoutineId Component::start_routine(Routine routine) {
    return Runtime::current().routines().start(*this, std::move(routine));
}

void Component::stop_routine(RoutineId id) { Runtime::current().routines().stop(id); }

void Component::stop_all_routines() { Runtime::current().routines().stop_owner(this); }

// The name is taken by value because it must live in the coroutine's frame until the delay is
// over, long after invoke has returned.
Routine Component::delayed_call(std::string method, float delay) {
    co_await seconds(delay);
    if (!call_method_by_name(*this, method))
        Log::warning("invoke: no method '" + method + "' on " + detail::describe(*this));
}

void Component::invoke(std::string method, float seconds) {
    // Copied first, since the move below leaves method without a dependable value.
    std::string label = method;
    Runtime::current().routines().start(*this, delayed_call(std::move(method), seconds), label);
}

void Component::cancel_invoke(std::string_view method) { Runtime::current().routines().stop_owner(this, method, true); }

bool Component::is_invoking(std::string_view method) const {
    return Runtime::current().routines().has_owner(this, method, true);
}

namespace detail {

std::uint32_t type_slot_of(const std::type_info& type) {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::uint32_t> slots;
    std::lock_guard lock(mutex);
    // The size is read before the insertion, so new types get 0, 1, 2 and so on; a known type
    // keeps its number.
    auto [it, added] = slots.try_emplace(std::type_index(type), std::uint32_t(slots.size()));
    return it->second;
}

std::string describe(const Component& c) { return component_type_name(c) + " on '" + c.game_object().path() + "'"; }

void report_exception(const Component& c, const char* callback, const char* what) {
    Log::error(std::string(callback) + " of " + describe(c) + " threw: " + what);
}

}  // namespace detail
}  // namespace eng
