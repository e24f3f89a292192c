#include "app/inspect.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/data/scene_file.hpp"

namespace app {

using eng::Json;

void emit(const Out& line) {
    std::string text = line.dump();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

eng::GameObject* find_object(std::string_view path) {
    auto& rt = eng::Runtime::current();
    if (auto* o = rt.active_scene().find_path(path)) return o;
    return rt.persistent_scene().find_path(path);
}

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
        if (type)
            for (const eng::FieldInfo* f : type->all_fields()) fields[f->name] = f->write(*c);
        std::string key = name;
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

bool split(std::string_view qualified, std::string& type, std::string& field, std::string& error) {
    auto dot = qualified.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == qualified.size()) {
        error = "expected TYPE.FIELD, got '" + std::string(qualified) + "'";
        return false;
    }
    type = std::string(qualified.substr(0, dot));
    field = std::string(qualified.substr(dot + 1));
    return true;
}

}  // namespace

bool read_field(std::string_view qualified, Json& value, std::string& error) {
    std::string type, field;
    if (!split(qualified, type, field, error)) return false;
    if (const auto* s = eng::Registry::instance().find_static(type, field)) {
        value = s->get();
        return true;
    }
    const eng::TypeInfo* info = eng::Registry::instance().find(type);
    if (!info) return error = "no component type or static class '" + type + "'", false;
    const eng::FieldInfo* f = info->field(field);
    if (!f) return error = "unknown field '" + type + "." + field + "'", false;
    eng::Component* c = find_component(type);
    if (!c) return error = "no " + type + " in the loaded scenes", false;
    value = f->write(*c);
    return true;
}

bool write_field(std::string_view qualified, const Json& value, std::string& error) {
    std::string type, field;
    if (!split(qualified, type, field, error)) return false;
    if (const auto* s = eng::Registry::instance().find_static(type, field)) return s->set(value, error);
    eng::Component* c = find_component(type);
    if (!c) return error = "no " + type + " in the loaded scenes", false;
    return eng::set_field_json(*c, field, value, error);
}

Json parse_value(const std::string& text) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return Json(text);
    return j;
}

bool value_matches(const Json& value, const Json& want) {
    if (want.is_string() && (want == "active" || want == "inactive")) {
        bool active = value.is_object() && value.value("active", false);
        if (value.is_null() || value.is_object()) return active == (want == "active");
    }
    if (value.is_number() && want.is_number()) {
        double a = value.get<double>(), b = want.get<double>();
        return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
    }
    if (value.is_array() && want.is_array() && value.size() == want.size()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            if (!value_matches(value[i], want[i])) return false;
        return true;
    }
    return value == want;
}

}  // namespace app
