// Every scene and prefab under content/ names component types, fields and bound
// methods that are registered, with values of the field's kind. A misspelt name
// or a field registered under a new name shows here, not when a level is wired.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/data/registry.hpp"

namespace {

namespace fs = std::filesystem;

// A bound method: "Method" or "Type.Method" on some registered type, taking what
// the binding passes.
std::string check_binding(const eng::Json& call) {
    // The order of these tests matters: the type test comes before any key is looked up, and
    // contains() comes before operator[], which on a const value needs the key to be there.
    if (!call.is_object() || !call.contains("method") || !call["method"].is_string())
        return "a binding without a method";
    const std::string method = call["method"].get<std::string>();
    // Accepted ahead of the registry search, with whatever argument it carries, because it is a
    // call on the object itself and no component type has to supply it.
    if (method == "GameObject.SetActive") return {};
    const auto dot = method.rfind('.');
    // Splitting at the last dot gives "Type" and "Method" for "Type.Method". A bare "Method"
    // leaves the owner empty, and then every registered type is a candidate below.
    const std::string owner = dot == std::string::npos ? "" : method.substr(0, dot);
    const std::string name = dot == std::string::npos ? method : method.substr(dot + 1);
    // A binding without "arg" still has to pass coerce_arg, as a default MethodArg, so a missing
    // argument is judged against the method's declared one too.
    eng::MethodArg arg = call.contains("arg") ? eng::arg_from_json(call["arg"]) : eng::MethodArg{};
    for (const auto& type : eng::Registry::instance().types()) {
        if (!owner.empty() && type->name != owner) continue;
        eng::MethodArg coerced;
        // A type whose method refuses the argument does not end the search, since another type may
        // have a method of the same name that takes it.
        if (const eng::MethodInfo* m = type->method(name); m && eng::coerce_arg(arg, m->arg, coerced)) return {};
    }
    return "no registered type has a method " + method + " taking its argument";
}

// Empty when `value` can stand for a field of this registered kind.
std::string check_kind(const std::string& kind, const eng::Json& value) {
    // Exactly n numbers, so a longer list fails as well as a shorter one. For the vector kinds n
    // is the digit in the name: the fourth character of "vec3" gives 3.
    auto numbers = [&value](std::size_t n) {
        if (!value.is_array() || value.size() != n) return false;
        for (const auto& v : value)
            if (!v.is_number()) return false;
        return true;
    };
    // Starts true, so a kind that no branch below names passes without a check.
    bool ok = true;
    if (kind == "bool")
        ok = value.is_boolean();
    else if (kind == "int" || kind == "float")
        ok = value.is_number();
    else if (kind == "string" || kind == "clip")
        ok = value.is_string();
    else if (kind == "vec2" || kind == "vec3" || kind == "vec4")
        ok = numbers(std::size_t(kind[3] - '0'));
    else if (kind == "color")
        ok = value.is_string() || numbers(3) || numbers(4);
    else if (kind.rfind("ref:", 0) == 0)
        ok = value.is_string() || value.is_null();
    else if (kind.rfind("array<", 0) == 0) {
        if (!value.is_array()) return "not a list";
        // Cuts the six characters of "array<" and the closing bracket: "array<int>" has 10
        // characters, so 10 - 7 = 3 are kept from position 6, "int". The element is checked by the
        // same function, so a list of lists works too.
        const std::string element = kind.substr(6, kind.size() - 7);
        for (const auto& v : value)
            if (std::string e = check_kind(element, v); !e.empty()) return e;
    } else if (kind == "bindings") {
        if (!value.is_array()) return "not a list of bindings";
        for (const auto& call : value)
            if (std::string e = check_binding(call); !e.empty()) return e;
    }
    return ok ? std::string() : "not a " + kind;
}

// Walks one document at a time but is shared by all of them, so the count covers the whole content
// folder.
struct Checker {
    int components = 0;

    void component(const std::string& where, const std::string& type_name, const eng::Json& fields) {
        ++components;
        const eng::TypeInfo* type = eng::Registry::instance().find(type_name);
        // A fatal assertion leaves only this function, so the walk goes on to the next component
        // and one run can report several unknown types.
        ASSERT_NE(type, nullptr) << where << ": unknown type " << type_name;
        EXPECT_TRUE(type->create) << where << ": " << type_name << " cannot be created";
        for (const auto& [key, value] : fields.items()) {
            // These keys sit beside the fields in a component's entry but are not looked up as
            // registered fields.
            if (key == "type" || key == "enabled") continue;
            const eng::FieldInfo* f = type->field(key);
            if (!f) {
                ADD_FAILURE() << where << ": " << type_name << " has no field " << key;
                continue;
            }
            std::string e = check_kind(f->type, value);
            EXPECT_EQ(e, "") << where << ": " << type_name << "." << key << " (" << f->type << ")";
        }
    }

    void object(const std::string& where, const eng::Json& o) {
        const std::string here = where + "/" + o.value("name", o.value("prefab", std::string("?")));
        // Named values, not temporaries: both sides of each conditional below are then const
        // lvalues, so nothing is copied and items() never refers to an object that is already
        // gone.
        const eng::Json none = eng::Json::array(), no_changes = eng::Json::object();
        for (const auto& c : o.contains("components") ? o["components"] : none)
            component(here, c.value("type", std::string()), c);
        // Overrides are keyed by object path, and their components by type name, where an object's
        // own components are a list with the type inside each entry.
        for (const auto& [path, change] : (o.contains("overrides") ? o["overrides"] : no_changes).items())
            if (change.contains("components"))
                for (const auto& [type_name, fields] : change["components"].items())
                    component(here + " override '" + path + "'", type_name, fields);
        for (const auto& child : o.contains("children") ? o["children"] : none) object(here, child);
    }
};

TEST(GameContent, EveryTypeFieldAndBoundMethodIsRegisteredWithTheRightKind) {
    Checker check;
    int scenes = 0, prefabs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(BIKERACE_SOURCE_DIR "/content")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions off, a syntax error yields a discarded value, which lets the assertion
        // below name the file.
        const eng::Json doc = eng::Json::parse(in, nullptr, false);
        const std::string file = fs::relative(entry.path(), BIKERACE_SOURCE_DIR "/content").string();
        ASSERT_FALSE(doc.is_discarded()) << file << " is not JSON";
        SCOPED_TRACE(file);
        // The top-level keys decide what a document is: "objects" makes it a scene, "components"
        // or "children" a prefab. JSON with none of them is only required to parse.
        if (doc.contains("objects")) {
            ++scenes;
            for (const auto& o : doc["objects"]) check.object(file, o);
        } else if (doc.contains("components") || doc.contains("children")) {
            ++prefabs;
            check.object(file, doc);
        }
    }
    // Lower bounds, so the test cannot pass by finding no files or walking past their components.
    EXPECT_GE(scenes, 1);
    EXPECT_GE(prefabs, 1);
    EXPECT_GT(check.components, 100);
    // Read by the runner's scripts as "Vexo_Gameplay_Script_Handler.gsh".
    EXPECT_NE(eng::Registry::instance().find_static("Vexo_Gameplay_Script_Handler", "gsh"), nullptr);
}

}  // namespace
