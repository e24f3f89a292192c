#pragma once
// How one field type reads from a scene file, prints, and is fixed up when an
// object is copied. Engine modules add specialisations for their own types.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace eng {

using Json = nlohmann::json;

// A reference by path that is resolved once every object of the file exists.
struct PendingRef {
    std::string path;
    GameObject* base;  // prefab root the path is relative to (nullptr: scene root)
    std::function<bool(GameObject* target, std::string& error)> assign;
    std::string where;  // the object path and field, for messages
};

struct ReadContext {
    GameObject* base = nullptr;
    std::vector<PendingRef>* pending = nullptr;  // nullptr: resolve at once
    std::function<GameObject*(const std::string& path, GameObject* base)> lookup;
    std::string where;
};

// Maps originals to their copies while an object tree is instantiated.
using RemapFn = std::function<Object*(Object*)>;

// Queues (or performs) the resolution of a reference path.
bool read_ref_path(const Json& j, ReadContext& ctx, std::function<bool(GameObject*, std::string&)> assign,
                   std::string& error);
Json ref_to_json(const GameObject* target);

template <class T, class = void>
struct Codec;  // no codec: the type cannot be a registered field

template <>
struct Codec<bool> {
    static std::string type_name() { return "bool"; }
    static bool read(const Json& j, bool& v, ReadContext&, std::string& e) {
        if (!j.is_boolean()) return e = "expected true or false", false;
        v = j.get<bool>();
        return true;
    }
    static Json write(const bool& v) { return v; }
};

template <>
struct Codec<int> {
    static std::string type_name() { return "int"; }
    static bool read(const Json& j, int& v, ReadContext&, std::string& e) {
        if (!j.is_number_integer()) return e = "expected a whole number", false;
        v = j.get<int>();
        return true;
    }
    static Json write(const int& v) { return v; }
};

// The shortest decimal that reads back as the same float, so 0.08f prints as 0.08.
double float_for_json(float v);

template <>
struct Codec<float> {
    static std::string type_name() { return "float"; }
    static bool read(const Json& j, float& v, ReadContext&, std::string& e) {
        if (!j.is_number()) return e = "expected a number", false;
        v = j.get<float>();
        return true;
    }
    static Json write(const float& v) { return float_for_json(v); }
};

template <>
struct Codec<std::string> {
    static std::string type_name() { return "string"; }
    static bool read(const Json& j, std::string& v, ReadContext&, std::string& e) {
        if (!j.is_string()) return e = "expected a string", false;
        v = j.get<std::string>();
        return true;
    }
    static Json write(const std::string& v) { return v; }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string type_name() { return "int"; }
    static bool read(const Json& j, E& v, ReadContext&, std::string& e) {
        if (!j.is_number_integer()) return e = "expected a whole number", false;
        v = E(j.get<int>());
        return true;
    }
    static Json write(const E& v) { return int(v); }
};

namespace detail {
bool read_floats(const Json& j, float* out, std::size_t min, std::size_t max, std::string& e);
}

template <>
struct Codec<Vec2> {
    static std::string type_name() { return "vec2"; }
    static bool read(const Json& j, Vec2& v, ReadContext&, std::string& e) {
        return detail::read_floats(j, &v.x, 2, 2, e);
    }
    static Json write(const Vec2& v) { return Json::array({float_for_json(v.x), float_for_json(v.y)}); }
};

template <>
struct Codec<Vec3> {
    static std::string type_name() { return "vec3"; }
    static bool read(const Json& j, Vec3& v, ReadContext&, std::string& e) {
        return detail::read_floats(j, &v.x, 3, 3, e);
    }
    static Json write(const Vec3& v) {
        return Json::array({float_for_json(v.x), float_for_json(v.y), float_for_json(v.z)});
    }
};

template <>
struct Codec<Vec4> {
    static std::string type_name() { return "vec4"; }
    static bool read(const Json& j, Vec4& v, ReadContext&, std::string& e) {
        return detail::read_floats(j, &v.x, 4, 4, e);
    }
    static Json write(const Vec4& v) {
        return Json::array({float_for_json(v.x), float_for_json(v.y), float_for_json(v.z), float_for_json(v.w)});
    }
};

// [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> {
    static std::string type_name() { return "color"; }
    static bool read(const Json& j, Color& v, ReadContext&, std::string& e);
    static Json write(const Color& v) {
        return Json::array({float_for_json(v.r), float_for_json(v.g), float_for_json(v.b), float_for_json(v.a)});
    }
};

template <>
struct Codec<Ref<GameObject>> {
    static std::string type_name() { return "ref:GameObject"; }
    static bool read(const Json& j, Ref<GameObject>& v, ReadContext& ctx, std::string& e) {
        return read_ref_path(
            j, ctx, [&v](GameObject* g, std::string&) { return v = g, true; }, e);
    }
    static Json write(const Ref<GameObject>& v) { return ref_to_json(v.get()); }
    static void remap(Ref<GameObject>& v, const RemapFn& map) {
        if (v) v = static_cast<GameObject*>(map(v.get()));
    }
};

std::string registered_name_of(const std::type_info& type);

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string type_name() { return "ref:" + registered_name_of(typeid(T)); }
    static bool read(const Json& j, Ref<T>& v, ReadContext& ctx, std::string& e) {
        return read_ref_path(
            j, ctx,
            [&v](GameObject* g, std::string& err) {
                if (!g) return v = nullptr, true;
                T* c = g->get_component<T>();
                if (!c) {
                    err = "object '" + g->path() + "' has no " + registered_name_of(typeid(T));
                    return false;
                }
                v = c;
                return true;
            },
            e);
    }
    static Json write(const Ref<T>& v) { return ref_to_json(v ? &v->game_object() : nullptr); }
    static void remap(Ref<T>& v, const RemapFn& map) {
        if (v) v = static_cast<T*>(static_cast<Component*>(map(v.get())));
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static std::string type_name() { return "array<" + Codec<T>::type_name() + ">"; }
    static bool read(const Json& j, std::vector<T>& v, ReadContext& ctx, std::string& e) {
        if (!j.is_array()) return e = "expected an array", false;
        v.assign(j.size(), T{});  // sized first: pending references point into it
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!Codec<T>::read(j[i], v[i], ctx, e)) {
                e = "item " + std::to_string(i) + ": " + e;
                return false;
            }
        }
        return true;
    }
    static Json write(const std::vector<T>& v) {
        Json out = Json::array();
        for (auto& x : v) out.push_back(Codec<T>::write(x));
        return out;
    }
    static void remap(std::vector<T>& v, const RemapFn& map) {
        if constexpr (requires(T & x) { Codec<T>::remap(x, map); })
            for (auto& x : v) Codec<T>::remap(x, map);
    }
};

template <class T>
concept HasCodec = requires {
    Codec<T>::type_name();
};

}  // namespace eng
