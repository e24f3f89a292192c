#pragma once
// How one field type reads from a scene file, prints, and is fixed up when an
// object is copied. Engine modules add specialisations for their own types.
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace eng {

using Json = nlohmann::json;

struct FieldInfo;
std::string registered_name_of(const std::type_info& type);

// A reference read from a scene file, kept as data until every object of the file
// exists: which field of which component (and which item of it) names what path.
struct PendingRef {
    Component* component = nullptr;
    const FieldInfo* field = nullptr;
    std::vector<std::size_t> slot;  // item indices inside the field, outermost first
    std::string path;
    GameObject* base = nullptr;  // prefab root the path is relative to (nullptr: scene root)
    std::string target_type;     // "GameObject" or the component type, for messages
    std::string where;           // the object path and field, for messages
};

struct ReadContext {
    GameObject* base = nullptr;
    // Set by the scene reader: references are queued here and resolved in a second pass.
    std::vector<PendingRef>* pending = nullptr;
    Component* component = nullptr;
    const FieldInfo* field = nullptr;
    std::vector<std::size_t> slot;  // containers push the index of the item being read
    // Without a pending list a reference is resolved at once: through `lookup`, or
    // against the loaded scenes.
    std::function<GameObject*(const std::string& path, GameObject* base)> lookup;
    std::string where;
};

// Maps originals to their copies while an object tree is instantiated.
using RemapFn = std::function<Object*(Object*)>;

// Reads a reference value. Null is resolved to no object; a path is queued on
// ctx.pending when there is one (the field's `assign` lands it later), otherwise it
// is looked up at once and handed back in `target`.
enum class RefRead { failed, queued, resolved };
RefRead read_ref_json(const Json& j, ReadContext& ctx, std::string target_type, GameObject*& target,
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

namespace detail {
// A whole number that fits 32 bits; larger ones are errors, not wrapped.
bool read_int(const Json& j, int& v, std::string& e);
}  // namespace detail

template <>
struct Codec<int> {
    static std::string type_name() { return "int"; }
    static bool read(const Json& j, int& v, ReadContext&, std::string& e) { return detail::read_int(j, v, e); }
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
        int i = 0;
        if (!detail::read_int(j, i, e)) return false;
        v = E(i);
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
        GameObject* g = nullptr;
        RefRead r = read_ref_json(j, ctx, "GameObject", g, e);
        if (r == RefRead::failed) return false;
        v = g;  // a queued reference stays empty until it is resolved
        return true;
    }
    static bool assign(Ref<GameObject>& v, std::span<const std::size_t>, GameObject* g, std::string&) {
        v = g;
        return true;
    }
    static bool is_set(const Ref<GameObject>& v) { return bool(v); }
    static Json write(const Ref<GameObject>& v) { return ref_to_json(v.get()); }
    static void remap(Ref<GameObject>& v, const RemapFn& map) {
        if (v) v = static_cast<GameObject*>(map(v.get()));
    }
};

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string type_name() { return "ref:" + registered_name_of(typeid(T)); }
    static bool read(const Json& j, Ref<T>& v, ReadContext& ctx, std::string& e) {
        GameObject* g = nullptr;
        RefRead r = read_ref_json(j, ctx, registered_name_of(typeid(T)), g, e);
        if (r == RefRead::failed) return false;
        if (r == RefRead::queued) return v = nullptr, true;
        return assign(v, {}, g, e);
    }
    // The reference lands on the object's first component of the field's type.
    static bool assign(Ref<T>& v, std::span<const std::size_t>, GameObject* g, std::string& e) {
        if (!g) return v = nullptr, true;
        T* c = g->get_component<T>();
        if (!c) return e = "object '" + g->path() + "' has no " + registered_name_of(typeid(T)), false;
        v = c;
        return true;
    }
    static bool is_set(const Ref<T>& v) { return bool(v); }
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
        v.assign(j.size(), T{});
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.slot.push_back(i);
            bool ok = Codec<T>::read(j[i], v[i], ctx, e);
            ctx.slot.pop_back();
            if (!ok) {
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
    // A queued reference names its item by index.
    static bool assign(std::vector<T>& v, std::span<const std::size_t> slot, GameObject* g, std::string& e) requires
        requires(T& x, std::span<const std::size_t> s, GameObject* o, std::string& err) {
        Codec<T>::assign(x, s, o, err);
    }
    {
        if (slot.empty() || slot[0] >= v.size()) return e = "reference item out of range", false;
        return Codec<T>::assign(v[slot[0]], slot.subspan(1), g, e);
    }
};

template <class T>
concept HasCodec = requires {
    Codec<T>::type_name();
};

}  // namespace eng
