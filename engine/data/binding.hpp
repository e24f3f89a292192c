#pragma once
// Button and slider bindings as scene files wire them:
//   "on_click": [{"target": "/Canvas/Pause", "method": "pause_pressed", "arg": 1}]
#include <string>
#include <vector>

#include "engine/data/registry.hpp"

namespace eng {

struct MethodBinding {
    Ref<GameObject> target;
    std::string method;  // "Method" or "Type.Method"
    MethodArg arg;
};

struct EventBindings {
    std::vector<MethodBinding> calls;

    // Runs every binding in order; a dead target or unknown method is logged and skipped.
    void invoke() const;
    bool empty() const { return calls.empty(); }
    // Whether a binding calls `method` (with `arg`, when one is given).
    bool calls_method(std::string_view method, const MethodArg* arg = nullptr) const;
    void add(GameObject* target, std::string method, MethodArg arg = {}) {
        calls.push_back({target, std::move(method), std::move(arg)});
    }
};

template <>
struct Codec<EventBindings> {
    static std::string type_name() { return "bindings"; }
    static bool read(const Json& j, EventBindings& v, ReadContext& ctx, std::string& e);
    static Json write(const EventBindings& v);
    static bool assign(EventBindings& v, std::span<const std::size_t> slot, GameObject* target, std::string& e);
    static void remap(EventBindings& v, const RemapFn& map);
};

}  // namespace eng
