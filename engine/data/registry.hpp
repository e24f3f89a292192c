#pragma once
// The reflection registry. Each component type registers itself in its own source
// file with one short block, one line per member; defaults come from the member
// initialisers:
//
//   ENG_REGISTER(Speedometer) {
//       REG_FIELD(max_speed);
//       REG_FIELD(needle);
//       REG_METHOD(Reset);
//   }
//
// C++ code calls members directly; the names are for scene files, UI bindings,
// the inspector and the headless runner.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/runtime.hpp"
#include "engine/data/codec.hpp"

namespace eng {

// The fixed argument of a bound method call.
using MethodArg = std::variant<std::monostate, int, bool, float, std::string>;
enum class ArgKind { none, int_, bool_, float_, string_ };

struct FieldInfo {
    std::string name;
    std::string type;
    // A reference the scene must wire. Every reference field is required unless
    // registered with REG_OPTIONAL; value fields ignore the flag.
    bool required = true;
    std::function<bool(Component&, const Json&, ReadContext&, std::string&)> read;
    std::function<Json(const Component&)> write;
    std::function<void(Component& dst, const Component& src)> copy;
    std::function<void(Component&, const RemapFn&)> remap;
    // Fields that hold references: lands a queued reference on its item.
    std::function<bool(Component&, std::span<const std::size_t> slot, GameObject* target, std::string&)> assign;
    // Reference fields (a Ref or a list of them): the items left empty, a single
    // reference being item 0.
    std::function<std::vector<std::size_t>(const Component&)> empty_refs;
    bool ref_list = false;
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::none;
    std::function<void(Component&, const MethodArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<std::type_index> bases;

    // Own members first, then those of registered bases.
    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;
    std::vector<const FieldInfo*> all_fields() const;
};

struct StaticField {
    std::string owner;  // class name
    std::string name;
    std::string type;
    std::function<Json()> get;
    std::function<bool(const Json&, std::string&)> set;
};

class Registry {
public:
    static Registry& instance();
    TypeInfo& add(std::string name, std::type_index type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    const TypeInfo* type_of(const Component& c) const { return find(std::type_index(typeid(c))); }
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

    void add_static(StaticField field) { statics_.push_back(std::move(field)); }
    const StaticField* find_static(std::string_view owner, std::string_view name) const;
    const std::vector<StaticField>& statics() const { return statics_; }

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<StaticField> statics_;
};

// Coerces a bound argument to what the method takes (a 1 in a scene file may feed
// a float method); false when it cannot.
bool coerce_arg(const MethodArg& in, ArgKind want, MethodArg& out);
MethodArg arg_from_json(const Json& j);
Json arg_to_json(const MethodArg& a);

// Calls `method` (optionally "Type.Method") with `arg` on the first component of
// `target` that has it. False with a message when none does.
bool call_method(GameObject& target, std::string_view method, const MethodArg& arg, std::string* error = nullptr);
bool call_method(Component& target, std::string_view method, const MethodArg& arg, std::string* error = nullptr);

// The required references of a component that are empty, one line per field:
// "Type.field is not set", "Type.field items 1, 2 are not set".
std::vector<std::string> unset_required_references(const Component& component);

namespace detail {

template <class T>
ArgKind arg_kind() {
    if constexpr (std::is_same_v<T, int>)
        return ArgKind::int_;
    else if constexpr (std::is_same_v<T, bool>)
        return ArgKind::bool_;
    else if constexpr (std::is_same_v<T, float>)
        return ArgKind::float_;
    else {
        // A string, or a name-like type made from one (a clip name).
        static_assert(std::is_constructible_v<T, std::string>,
                      "a bindable method takes nothing, an int, bool, float or string");
        return ArgKind::string_;
    }
}

template <class T>
T unpack_arg(const MethodArg& a) {
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string>)
        return std::get<T>(a);
    else
        return T(std::get<std::string>(a));
}

template <class V>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {};

template <class T>
struct MethodTraits;
template <class C, class R>
struct MethodTraits<R (C::*)()> {
    using Arg = void;
};
template <class C, class R, class A>
struct MethodTraits<R (C::*)(A)> {
    using Arg = std::remove_cvref_t<A>;
};

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    using Self = T;
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class V>
    TypeBuilder& field(std::string name, V T::*member) {
        static_assert(HasCodec<V>, "this field type has no codec (engine/data/codec.hpp)");
        FieldInfo f;
        f.name = std::move(name);
        f.type = Codec<V>::type_name();
        f.read = [member](Component& c, const Json& j, ReadContext& ctx, std::string& e) {
            return Codec<V>::read(j, static_cast<T&>(c).*member, ctx, e);
        };
        f.write = [member](const Component& c) { return Codec<V>::write(static_cast<const T&>(c).*member); };
        f.copy = [member](Component& dst, const Component& src) {
            static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
        };
        if constexpr (requires(V & v, const RemapFn& m) { Codec<V>::remap(v, m); })
            f.remap = [member](Component& c, const RemapFn& m) { Codec<V>::remap(static_cast<T&>(c).*member, m); };
        if constexpr (requires(V & v, std::span<const std::size_t> s, GameObject * g, std::string & e) {
                          Codec<V>::assign(v, s, g, e);
                      })
            f.assign = [member](Component& c, std::span<const std::size_t> slot, GameObject* g, std::string& e) {
                return Codec<V>::assign(static_cast<T&>(c).*member, slot, g, e);
            };
        if constexpr (detail::IsRef<V>::value) {
            f.empty_refs = [member](const Component& c) {
                return bool(static_cast<const T&>(c).*member) ? std::vector<std::size_t>{}
                                                              : std::vector<std::size_t>{0};
            };
        } else if constexpr (requires { typename V::value_type; } && !std::is_same_v<V, std::string>) {
            if constexpr (detail::IsRef<typename V::value_type>::value) {
                f.ref_list = true;
                f.empty_refs = [member](const Component& c) {
                    std::vector<std::size_t> out;
                    const V& list = static_cast<const T&>(c).*member;
                    for (std::size_t i = 0; i < list.size(); ++i)
                        if (!list[i]) out.push_back(i);
                    return out;
                };
            }
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class M>
    TypeBuilder& method(std::string name, M T::*fn_member) {
        using Arg = typename detail::MethodTraits<M T::*>::Arg;
        MethodInfo m;
        m.name = std::move(name);
        if constexpr (std::is_void_v<Arg>) {
            m.arg = ArgKind::none;
            m.call = [fn_member](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn_member)(); };
        } else {
            m.arg = detail::arg_kind<Arg>();
            m.call = [fn_member](Component& c, const MethodArg& a) {
                (static_cast<T&>(c).*fn_member)(detail::unpack_arg<Arg>(a));
            };
        }
        info_.methods.push_back(std::move(m));
        return *this;
    }

    // Marks the field registered last as one a scene may leave unset.
    TypeBuilder& optional() {
        info_.fields.back().required = false;
        return *this;
    }

    // Fields and methods registered for a base class are reachable on this type too.
    template <class Base>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<Base, T>);
        info_.bases.emplace_back(typeid(Base));
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
bool register_type(const char* name, void (*fill)(TypeBuilder<T>&)) {
    TypeInfo& info = Registry::instance().add(name, typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    TypeBuilder<T> builder(info);
    fill(builder);
    return true;
}

// A static field of a class, readable and settable by "Class.field"; it is put
// back to the value it had at start-up whenever a new run begins.
template <class V>
bool register_static(const char* owner, const char* name, V* variable) {
    static_assert(HasCodec<V>);
    StaticField f;
    f.owner = owner;
    f.name = name;
    f.type = Codec<V>::type_name();
    f.get = [variable] { return Codec<V>::write(*variable); };
    f.set = [variable](const Json& j, std::string& e) {
        ReadContext ctx;
        return Codec<V>::read(j, *variable, ctx, e);
    };
    Registry::instance().add_static(std::move(f));
    register_run_reset([variable, initial = *variable] { *variable = initial; });
    return true;
}

}  // namespace eng

#define ENG_CONCAT_(a, b) a##b
#define ENG_CONCAT(a, b) ENG_CONCAT_(a, b)
// ENG_REGISTER(Type) registers under the type's own name; ENG_REGISTER_AS takes a
// name (for types that live in a namespace).
#define ENG_REGISTER(Type) ENG_REGISTER_AS(Type, #Type)
#define ENG_REGISTER_AS(Type, Name) ENG_REGISTER_IMPL_(Type, Name, ENG_CONCAT(eng_fill_, __COUNTER__))
#define ENG_REGISTER_IMPL_(Type, Name, Fill) \
    static void Fill(::eng::TypeBuilder<Type>& r); \
    [[maybe_unused]] static const bool ENG_CONCAT(Fill, _done) = ::eng::register_type<Type>(Name, &Fill); \
    static void Fill([[maybe_unused]] ::eng::TypeBuilder<Type>& r)
#define ENG_SELF std::remove_reference_t<decltype(r)>::Self
#define REG_FIELD(member) r.field(#member, &ENG_SELF::member)
#define REG_OPTIONAL(member) r.field(#member, &ENG_SELF::member).optional()
#define REG_METHOD(member) r.method(#member, &ENG_SELF::member)
#define REG_BASE(Base) r.base<Base>()
#define REG_STATIC(Owner, member) REG_STATIC_AS(Owner, #Owner, member)
#define REG_STATIC_AS(Owner, OwnerName, member) \
    [[maybe_unused]] static const bool ENG_CONCAT(eng_static_, __COUNTER__) = \
        ::eng::register_static(OwnerName, #member, &Owner::member)
