/*
 * Answers lookups of component types, fields, methods and statics, and builds on them to call
 * methods by name, convert values to and from JSON and report unwired references. Member lookups
 * also walk the registered bases, so a derived type answers for inherited members. A bound call
 * goes from EventBindings to the GameObject overload of call_method, which picks a component, and
 * then to call_on, which coerces the argument and runs the method. References read from JSON are
 * either resolved at once or queued with the slot that assign later uses to land them.
 */
#include "engine/data/registry.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/data/binding.hpp"

namespace eng {

// Registrations run from static initialisers in many source files, in no fixed order between them.
// A function-local static is built on first use, so it exists whichever runs first.
Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

// A duplicate name is logged but still added, and lookup by std::type_index finds it.
TypeInfo& Registry::add(std::string name, std::type_index type) {
    // Scene files name types; a second type under a taken name would be unreachable.
    if (find(name)) Log::error("two component types are registered as '" + name + "'; scene files get the first");
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    // Entries are held by pointer so that the returned reference, which register_type goes on
    // filling, stays valid when types_ grows.
    types_.push_back(std::move(info));
    return *types_.back();
}

const TypeInfo* Registry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* Registry::find(std::type_index type) const {
    for (auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

const StaticField* Registry::find_static(std::string_view owner, std::string_view name) const {
    for (auto& s : statics_)
        if (s.owner == owner && s.name == name) return &s;
    return nullptr;
}

// Own fields win over inherited ones of the same name. Bases are then searched depth first in the
// order they were declared, and a base that is not registered is passed over.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    for (auto b : bases)
        if (const TypeInfo* base = Registry::instance().find(b))
            if (const FieldInfo* f = base->field(n)) return f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    for (auto b : bases)
        if (const TypeInfo* base = Registry::instance().find(b))
            if (const MethodInfo* m = base->method(n)) return m;
    return nullptr;
}

// Unlike field(), this lists base fields before own ones and removes no duplicates. The pointers
// lead into the fields vectors, so registering another field on one of those types can invalidate
// them.
std::vector<const FieldInfo*> TypeInfo::all_fields() const {
    std::vector<const FieldInfo*> out;
    for (auto b : bases)
        if (const TypeInfo* base = Registry::instance().find(b))
            for (auto* f : base->all_fields()) out.push_back(f);
    for (auto& f : fields) out.push_back(&f);
    return out;
}

std::string registered_name_of(const std::type_info& type) {
    if (const TypeInfo* t = Registry::instance().find(std::type_index(type))) return t->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates with malloc, so the buffer goes back through free; on failure it is
    // null, which free accepts.
    std::free(demangled);
    return out;
}

std::string component_type_name(const Component& c) { return registered_name_of(typeid(c)); }

std::vector<std::string> unset_required_references(const Component& c) {
    std::vector<std::string> out;
    const TypeInfo* type = Registry::instance().type_of(c);
    if (!type) return out;
    for (const FieldInfo* f : type->all_fields()) {
        // Value fields have no empty_refs, so their default required flag has no effect here.
        if (!f->required || !f->empty_refs) continue;
        std::vector<std::size_t> empty = f->empty_refs(c);
        if (empty.empty()) continue;
        std::string what = type->name + "." + f->name;
        // Only lists name the positions. A single reference reports item 0, which would tell the
        // reader nothing, so it gives just "Type.field is not set".
        if (f->ref_list) {
            what += empty.size() == 1 ? " item " : " items ";
            for (std::size_t i = 0; i < empty.size(); ++i) what += (i ? ", " : "") + std::to_string(empty[i]);
        }
        out.push_back(what + (empty.size() > 1 ? " are not set" : " is not set"));
    }
    return out;
}

// ---- method calls ----

bool coerce_arg(const MethodArg& in, ArgKind want, MethodArg& out) {
    // The stored alternative must be exactly the wanted one, because unpack_arg reads it with
    // std::get, which throws on a mismatch. Ints and bools convert both ways and an int may become
    // a float, but a float is never cut down to an int. A method that takes nothing accepts any
    // argument and drops it.
    switch (want) {
        case ArgKind::none: out = std::monostate{}; return true;
        case ArgKind::int_:
            if (auto* i = std::get_if<int>(&in)) return out = *i, true;
            if (auto* b = std::get_if<bool>(&in)) return out = int(*b), true;
            return false;
        case ArgKind::bool_:
            if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
            if (auto* i = std::get_if<int>(&in)) return out = *i != 0, true;
            return false;
        case ArgKind::float_:
            if (auto* f = std::get_if<float>(&in)) return out = *f, true;
            if (auto* i = std::get_if<int>(&in)) return out = float(*i), true;
            return false;
        case ArgKind::string_:
            if (auto* s = std::get_if<std::string>(&in)) return out = *s, true;
            return false;
    }
    return false;
}

MethodArg arg_from_json(const Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    // Integers must be tested first, since is_number is true for them too. get<int> does no range
    // check; the bindings codec runs read_int before coming here.
    if (j.is_number_integer()) return j.get<int>();
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    return std::monostate{};
}

Json arg_to_json(const MethodArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return nullptr;
}

namespace {

// Has three outcomes the callers tell apart: false with `error` untouched means there is no such
// method, false with a message means the argument did not fit, and true means the method was
// called, even if it threw. Exceptions are logged here and go no further.
bool call_on(Component& c, const TypeInfo& type, std::string_view method, const MethodArg& arg, std::string* error) {
    const MethodInfo* m = type.method(method);
    if (!m) return false;
    MethodArg coerced;
    if (!coerce_arg(arg, m->arg, coerced)) {
        if (error) *error = type.name + "." + m->name + " cannot take that argument";
        return false;
    }
    try {
        m->call(c, coerced);
    } catch (const std::exception& e) {
        Log::error(type.name + "." + m->name + " on '" + c.game_object().path() + "' threw: " + e.what());
    } catch (...) {
        Log::error(type.name + "." + m->name + " on '" + c.game_object().path() + "' threw an unknown exception");
    }
    return true;
}

}  // namespace

bool call_method(Component& target, std::string_view method, const MethodArg& arg, std::string* error) {
    const TypeInfo* type = Registry::instance().type_of(target);
    if (!type) {
        if (error) *error = component_type_name(target) + " is not registered";
        return false;
    }
    auto dot = method.find('.');
    if (dot != std::string_view::npos) {
        // The prefix must be the component's own registered name; the name of a base does not
        // match.
        if (method.substr(0, dot) != type->name) return false;
        method = method.substr(dot + 1);
    }
    if (call_on(target, *type, method, arg, error)) return true;
    // Keeps a message call_on has already written about the argument, which says more than this
    // one.
    if (error && error->empty()) *error = type->name + " has no method '" + std::string(method) + "'";
    return false;
}

// "Door.Open" is split into the type filter "Door" and the name "Open"; without a dot, components
// of all registered types are tried in order.
bool call_method(GameObject& target, std::string_view method, const MethodArg& arg, std::string* error) {
    std::string type_filter;
    std::string_view name = method;
    if (auto dot = method.find('.'); dot != std::string_view::npos) {
        type_filter = std::string(method.substr(0, dot));
        name = method.substr(dot + 1);
    }
    // The object's own switch, as an editor wires a button to show or hide something.
    if (type_filter == "GameObject" && name == "SetActive") {
        // The argument is not coerced here, so an int 1 is refused.
        if (const bool* on = std::get_if<bool>(&arg)) {
            target.set_active(*on);
            return true;
        }
        if (error) *error = "GameObject.SetActive on '" + target.path() + "' takes true or false";
        return false;
    }
    for (auto& c : target.components()) {
        if (c->destroy_marked()) continue;
        const TypeInfo* type = Registry::instance().type_of(*c);
        if (!type || (!type_filter.empty() && type->name != type_filter)) continue;
        std::string err;
        // Returning straight after the call means a method that adds or removes components does
        // not disturb this loop.
        if (call_on(*c, *type, name, arg, &err)) return true;
        // A component that has the method but cannot take the argument ends the search; later
        // components are not tried.
        if (!err.empty()) {
            if (error) *error = err;
            return false;
        }
    }
    if (error) *error = "no component on '" + target.path() + "' has a method '" + std::string(method) + "'";
    return false;
}

// Suits only methods without a parameter: an empty argument coerces to nothing but ArgKind::none,
// and the failure is not reported.
bool call_method_by_name(Component& component, std::string_view method) {
    return call_method(component, method, MethodArg{}, nullptr);
}

// Finds the shortest decimal that reads back as the same float, so JSON shows 0.1 and not
// 0.10000000149011612. For 0.1f one digit is enough; nine digits are enough for any float. JSON
// has no infinity or NaN, so those become 0.
double float_for_json(float v) {
    if (!std::isfinite(v)) return 0.0;
    char buf[32];
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, double(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return std::strtod(buf, nullptr);
}

// ---- references ----

RefRead read_ref_json(const Json& j, ReadContext& ctx, std::string target_type, GameObject*& target,
                      std::string& error) {
    target = nullptr;
    if (j.is_null()) return RefRead::resolved;
    if (!j.is_string()) return error = "expected an object path or null", RefRead::failed;
    const std::string& path = j.get_ref<const std::string&>();
    // With a pending list the path is not looked up yet; the entry keeps the component, field and
    // slot needed to assign it later, and `target` stays null.
    if (ctx.pending) {
        ctx.pending->push_back({ctx.component, ctx.field, ctx.slot, path, ctx.base, std::move(target_type), ctx.where});
        return RefRead::queued;
    }
    if (ctx.lookup) {
        target = ctx.lookup(path, ctx.base);
    } else {
        auto& rt = Runtime::current();
        // The active scene is searched first, so it wins when both scenes have the path.
        target = rt.active_scene().find_path(path);
        if (!target) target = rt.persistent_scene().find_path(path);
    }
    if (!target) return error = "no object at path '" + path + "'", RefRead::failed;
    return RefRead::resolved;
}

bool detail::read_int(const Json& j, int& v, std::string& e) {
    if (!j.is_number_integer()) return e = "expected a whole number", false;
    constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Unsigned values are compared as unsigned, because 18446744073709551615 read as int64_t would
    // turn into -1 and pass. 3000000000 is refused too, being above 2147483647.
    bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= std::uint64_t(hi)
                                       : j.get<std::int64_t>() >= lo && j.get<std::int64_t>() <= hi;
    if (!fits) return e = "whole number " + j.dump() + " does not fit 32 bits", false;
    v = int(j.get<std::int64_t>());
    return true;
}

// Writes an object with path and active state, not the bare path string that read_ref_json
// accepts.
Json ref_to_json(const GameObject* target) {
    if (!target) return nullptr;
    return Json{{"path", target->path()}, {"active", target->active_in_hierarchy()}};
}

// `out` needs room for `max` floats. Places past the end of the array are left alone, which is how
// a three-number colour keeps its alpha of 1. After a failure some places may already be
// overwritten.
bool detail::read_floats(const Json& j, float* out, std::size_t min, std::size_t max, std::string& e) {
    if (!j.is_array() || j.size() < min || j.size() > max) {
        e = "expected an array of " + std::to_string(min) + " numbers";
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return e = "expected numbers in the array", false;
        out[i] = j[i].get<float>();
    }
    return true;
}

bool Codec<Color>::read(const Json& j, Color& v, ReadContext&, std::string& e) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return e = "expected a colour as #rrggbb or #rrggbbaa", false;
        if (s[0] != '#') return e = "expected a colour as #rrggbb or #rrggbbaa", false;
        float ch[4] = {1, 1, 1, 1};
        // Takes two digits per channel: "#ff8000" runs three times and gives 1, 128/255 (about
        // 0.502) and 0, with alpha left at 1. Nine characters add a fourth round for alpha.
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            char* end = nullptr;
            std::string part = s.substr(1 + i * 2, 2);
            long value = std::strtol(part.c_str(), &end, 16);
            if (*end) return e = "bad hex digits in colour '" + s + "'", false;
            ch[i] = float(value) / 255.0f;
        }
        v = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    float ch[4] = {1, 1, 1, 1};
    if (!detail::read_floats(j, ch, 3, 4, e)) return e = "expected a colour [r, g, b(, a)] or \"#rrggbb\"", false;
    v = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// ---- bindings ----

void EventBindings::invoke() const {
    // A binding without a target or one that fails is logged, and the rest still run.
    for (const auto& call : calls) {
        GameObject* target = call.target.get();
        if (!target) {
            Log::warning("binding to '" + call.method + "' has no target");
            continue;
        }
        std::string error;
        if (!call_method(*target, call.method, call.arg, &error)) Log::warning("binding not called: " + error);
    }
}

bool EventBindings::calls_method(std::string_view method, const MethodArg* arg) const {
    for (const auto& call : calls) {
        std::string_view name = call.method;
        // The type prefix is dropped only if the query has none: a binding to "Door.Open" matches
        // "Open" and "Door.Open", but a binding to "Open" does not match "Door.Open".
        if (auto dot = name.find('.'); dot != std::string_view::npos && method.find('.') == std::string_view::npos)
            name = name.substr(dot + 1);
        if (name != method) continue;
        if (!arg) return true;
        // Compare through JSON so 4 and 4.0 match.
        if (arg_to_json(call.arg) == arg_to_json(*arg)) return true;
    }
    return false;
}

bool Codec<EventBindings>::read(const Json& j, EventBindings& v, ReadContext& ctx, std::string& e) {
    if (!j.is_array()) return e = "expected an array of {target, method, arg}", false;
    // The list gets its full size first, since queued targets are landed by index and assign
    // refuses an index outside it.
    v.calls.assign(j.size(), MethodBinding{});
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& item = j[i];
        if (!item.is_object() || !item.contains("method") || !item["method"].is_string())
            return e = "binding " + std::to_string(i) + ": expected {\"target\", \"method\", \"arg\"}", false;
        for (auto& [key, _] : item.items())
            if (key != "target" && key != "method" && key != "arg")
                return e = "binding " + std::to_string(i) + ": unknown key '" + key + "'", false;
        v.calls[i].method = item["method"].get<std::string>();
        if (item.contains("arg")) {
            const Json& arg = item["arg"];
            int whole = 0;
            // Only the range check matters here; `whole` is thrown away and arg_from_json reads
            // the number again.
            if (arg.is_number_integer() && !detail::read_int(arg, whole, e))
                return e = "binding " + std::to_string(i) + ": 'arg': " + e, false;
            v.calls[i].arg = arg_from_json(arg);
        }
        // A default Json is null, so a missing target reads as an empty reference and not as an
        // error.
        static const Json no_target;
        const Json& target = item.contains("target") ? item["target"] : no_target;
        // The index tells a queued reference which binding it belongs to. It is popped before the
        // result is checked, so the shared context is restored on failure too.
        ctx.slot.push_back(i);
        bool ok = Codec<Ref<GameObject>>::read(target, v.calls[i].target, ctx, e);
        ctx.slot.pop_back();
        if (!ok) return e = "binding " + std::to_string(i) + ": " + e, false;
    }
    return true;
}

Json Codec<EventBindings>::write(const EventBindings& v) {
    Json out = Json::array();
    for (auto& c : v.calls) {
        Json item{{"target", c.target ? Json(c.target->path()) : Json(nullptr)}, {"method", c.method}};
        // An absent argument is left out, and reading the item back gives an empty one again.
        if (!std::holds_alternative<std::monostate>(c.arg)) item["arg"] = arg_to_json(c.arg);
        out.push_back(item);
    }
    return out;
}

bool Codec<EventBindings>::assign(EventBindings& v, std::span<const std::size_t> slot, GameObject* g, std::string& e) {
    // slot[0] is the binding index that read pushed.
    if (slot.empty() || slot[0] >= v.calls.size()) return e = "binding out of range", false;
    v.calls[slot[0]].target = g;
    return true;
}

// Lets a copied object's bindings call into its own copied subtree instead of the original's.
void Codec<EventBindings>::remap(EventBindings& v, const RemapFn& map) {
    for (auto& c : v.calls) Codec<Ref<GameObject>>::remap(c.target, map);
}

}  // namespace eng
