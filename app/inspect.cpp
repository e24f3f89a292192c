/*
 * Gives script verbs their view of the running game: finding objects and components, and reading,
 * writing and comparing fields as JSON. read_field and write_field split the name, try a static
 * field first, and otherwise choose a component through component_for and use its registered type
 * information. parse_value turns script text into JSON, in_range limits it and value_matches
 * compares it with what was read. The functions look things up in the current Runtime and keep no
 * state of their own; a failed lookup comes back as false or null, with a reason where an error
 * string is passed.
 */
#include "app/inspect.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <typeindex>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/scene_file.hpp"

namespace app {

using eng::Json;

// Puts one JSON document on one line and flushes it, so a program reading the output has the
// result before the next verb runs. Without the replace handler, dump would throw on text that is
// not valid UTF-8.
void emit(const Out& line) {
    std::string text = line.dump(-1, ' ', false, Out::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The active scene comes first, so its object wins when the persistent scene has one at the same
// path.
eng::GameObject* find_object(std::string_view path) {
    auto& rt = eng::Runtime::current();
    if (auto* o = rt.active_scene().find_path(path)) return o;
    return rt.persistent_scene().find_path(path);
}

// Prefers the first active and enabled component in component order. If there is none, live_only
// decides between null and the first one that is inactive or disabled. Components marked for
// destruction are passed over either way, and an unknown type name also gives null.
eng::Component* find_component(std::string_view type, bool live_only) {
    const eng::TypeInfo* info = eng::Registry::instance().find(type);
    if (!info) return nullptr;
    eng::Component* first = nullptr;
    for (eng::Component* c : eng::Runtime::current().component_order()) {
        if (c->destroy_marked() || eng::Registry::instance().type_of(*c) != info) continue;
        if (c->is_active_and_enabled()) return c;
        if (!first) first = c;
    }
    return live_only ? nullptr : first;
}

Json describe_object(const eng::GameObject& o) {
    Json components = Json::object();
    for (auto& c : o.components()) {
        const eng::TypeInfo* type = eng::Registry::instance().type_of(*c);
        std::string name = eng::component_type_name(*c);
        Json fields = Json::object();
        fields["enabled"] = c->enabled();
        // A component without registered type information still appears, with its enabled flag
        // alone.
        if (type)
            for (const eng::FieldInfo* f : type->all_fields()) fields[f->name] = f->write(*c);
        std::string key = name;
        // Components of the same type would share one key and overwrite each other, so later ones
        // are numbered from 2: "T", "T#2", "T#3".
        for (int n = 2; components.contains(key); ++n) key = name + "#" + std::to_string(n);
        components[key] = std::move(fields);
    }
    eng::Vec3 p = o.transform().position();
    return Json{
        {"name", o.name()},
        {"tag", o.tag()},
        {"active_self", o.active_self()},
        {"active", o.active_in_hierarchy()},
        {"position", Json::array({eng::float_for_json(p.x), eng::float_for_json(p.y), eng::float_for_json(p.z)})},
        {"components", std::move(components)}};
}

namespace {

// "TYPE.FIELD" or "TYPE.FIELD@PATH": PATH names the object whose TYPE is meant.
struct FieldName {
    std::string type, field, path;
};

// Cuts the path off before looking for the dot, because object names may contain dots:
// "A.b@Root/x.1" gives type "A", field "b" and path "Root/x.1". The last dot of the remaining name
// separates the field, and an empty type, field or path is refused.
bool split(std::string_view qualified, FieldName& out, std::string& error) {
    std::string_view name = qualified;
    out.path.clear();
    if (auto at = qualified.find('@'); at != std::string_view::npos) {
        out.path = std::string(qualified.substr(at + 1));
        name = qualified.substr(0, at);
        if (out.path.empty())
            return error = "expected an object path after '@' in '" + std::string(qualified) + "'", false;
    }
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
        error = "expected TYPE.FIELD, got '" + std::string(qualified) + "'";
        return false;
    }
    out.type = std::string(name.substr(0, dot));
    out.field = std::string(name.substr(dot + 1));
    return true;
}

// The TYPE the name means: on the object at its path, else the first live one.
eng::Component* component_for(const FieldName& n, const eng::TypeInfo& info, std::string& error) {
    if (n.path.empty()) {
        eng::Component* c = find_component(n.type);
        if (!c) error = "no " + n.type + " in the loaded scenes";
        return c;
    }
    // A given path is binding: if its object lacks the type, the lookup fails and does not turn to
    // other objects.
    eng::GameObject* o = find_object(n.path);
    if (!o) return error = "no object at '" + n.path + "'", nullptr;
    for (auto& c : o->components())
        if (!c->destroy_marked() && eng::Registry::instance().type_of(*c) == &info) return c.get();
    return error = "no " + n.type + " on '" + n.path + "'", nullptr;
}

Json parameter_json(const eng::Animator& animator, const std::string& name) {
    auto it = animator.parameters().find(name);
    if (it == animator.parameters().end()) return nullptr;
    // Kinds other than int and float also keep a number, and print as true when it is not 0.
    switch (it->second.kind) {
        case eng::Animator::Kind::int_: return animator.get_integer(name);
        case eng::Animator::Kind::float_: return eng::float_for_json(it->second.value);
        default: return it->second.value != 0;
    }
}

// An animator parameter: of the animator at the path, else of the first live
// animator that has it (scenery animators come before the riders); null when none has.
bool read_parameter(const FieldName& n, Json& value, std::string& error) {
    if (!n.path.empty()) {
        // read_field has already found n.type in the registry, so the dereference holds. A null
        // from component_for passes through the cast, and the error it set stands.
        auto* a = dynamic_cast<eng::Animator*>(component_for(n, *eng::Registry::instance().find(n.type), error));
        if (!a) return false;
        value = parameter_json(*a, n.field);
        return true;
    }
    // Finding no animator is a success with null, so until can keep waiting for one that appears
    // later.
    value = nullptr;
    for (eng::Component* c : eng::Runtime::current().component_order())
        if (auto* a = dynamic_cast<eng::Animator*>(c);
            a && !a->destroy_marked() && a->is_active_and_enabled() && a->has_parameter(n.field)) {
            value = parameter_json(*a, n.field);
            break;
        }
    return true;
}

}  // namespace

bool read_field(std::string_view qualified, Json& value, std::string& error) {
    FieldName n;
    if (!split(qualified, n, error)) return false;
    // A static field belongs to no object, so a name with a path goes on to the component lookup.
    if (const auto* s = eng::Registry::instance().find_static(n.type, n.field); s && n.path.empty()) {
        value = s->get();
        return true;
    }
    const eng::TypeInfo* info = eng::Registry::instance().find(n.type);
    if (!info) return error = "no component type or static class '" + n.type + "'", false;
    const eng::FieldInfo* f = info->field(n.field);
    bool animator = info == eng::Registry::instance().find(std::type_index(typeid(eng::Animator)));
    // Registered fields and "enabled" take precedence, so an animator parameter with such a name
    // cannot be read this way.
    if (!f && n.field != "enabled" && animator) return read_parameter(n, value, error);
    if (!f && n.field != "enabled") return error = "unknown field '" + n.type + "." + n.field + "'", false;
    eng::Component* c = component_for(n, *info, error);
    if (!c) return false;
    // f can be null here just when the field is "enabled", as the checks above returned for other
    // unknown names.
    value = f ? f->write(*c) : Json(c->enabled());
    return true;
}

bool write_field(std::string_view qualified, const Json& value, std::string& error) {
    FieldName n;
    if (!split(qualified, n, error)) return false;
    if (const auto* s = eng::Registry::instance().find_static(n.type, n.field); s && n.path.empty())
        return s->set(value, error);
    const eng::TypeInfo* info = eng::Registry::instance().find(n.type);
    if (!info) return error = "no component type or static class '" + n.type + "'", false;
    eng::Component* c = component_for(n, *info, error);
    if (!c) return false;
    // The field name has not been checked up to this point; set_field_json receives it as given
    // and reports through error.
    return eng::set_field_json(*c, n.field, value, error);
}

std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

bool in_range(const Json& value) {
    // Must come before the signed test: the library counts unsigned numbers as integers too, and
    // one above the int64 range would wrap when read as signed. 3000000000 is refused here, while
    // -2147483648 passes below.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::uint64_t(INT32_MAX);
    if (value.is_number_integer()) {
        auto n = value.get<std::int64_t>();
        return n >= INT32_MIN && n <= INT32_MAX;
    }
    if (value.is_number_float()) return std::fabs(value.get<double>()) <= double(FLT_MAX);
    // Arrays and objects are checked item by item to any depth, so one oversized number refuses
    // the whole value. Strings, booleans and null pass.
    if (value.is_structured())
        for (const auto& item : value)
            if (!in_range(item)) return false;
    return true;
}

Json parse_value(const std::string& text) {
    // Parses without exceptions; text that is not JSON becomes a string, so a script can write a
    // bare word without JSON quotes. "3" gives a number and "true" a boolean.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return Json(text);
    return j;
}

bool value_matches(const Json& value, const Json& want) {
    if (want.is_string() && (want == "active" || want == "inactive")) {
        bool active = value.is_object() && value.value("active", false);
        // For an object reference, null counts as inactive. Other values fall through, so a string
        // field can still be compared with the word "active" itself.
        if (value.is_null() || value.is_object()) return active == (want == "active");
    }
    if (value.is_number() && want.is_number()) {
        double a = value.get<double>(), b = want.get<double>();
        // The tolerance is 1e-6 up to a size of 1 and grows with the wanted number beyond that:
        // for 200 it is 0.0002. It lets a 32-bit float match the decimal typed in the script.
        return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
    }
    // Arrays of equal length are compared item by item so that the number tolerance applies inside
    // them; different lengths reach the exact comparison below and fail.
    if (value.is_array() && want.is_array() && value.size() == want.size()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            if (!value_matches(value[i], want[i])) return false;
        return true;
    }
    return value == want;
}

}  // namespace app
