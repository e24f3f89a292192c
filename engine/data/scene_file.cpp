#include "engine/data/scene_file.hpp"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/data/registry.hpp"

namespace eng {

namespace {

std::vector<std::filesystem::path>& root_dirs() {
    static std::vector<std::filesystem::path> roots{std::filesystem::path()};
    return roots;
}

bool read_json_file(const std::string& file, Json& out, std::string& error) {
    std::filesystem::path path = content_path(file);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = file + ": cannot open '" + path.string() + "'";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        out = Json::parse(buffer.str());
    } catch (const Json::parse_error& e) {
        error = file + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
}

class SceneReader {
public:
    explicit SceneReader(std::string file) : file_(std::move(file)) {}

    bool read(const Json& doc, Scene& into, std::string& error) {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            return fail(error, "", "a scene file is {\"objects\": [...]}");
        for (auto& [key, _] : doc.items())
            if (key != "objects" && key != "name") return fail(error, "", "unknown key '" + key + "'");
        for (const Json& j : doc["objects"]) {
            auto object = read_object(j, "", nullptr, false, error);
            if (!object) return false;
            roots_.push_back(std::move(object));
        }
        if (!resolve(error)) return false;
        for (auto& r : roots_) into.add_root(std::move(r));
        roots_.clear();
        return true;
    }

private:
    bool fail(std::string& error, const std::string& path, const std::string& what) {
        error = file_ + ": " + (path.empty() ? "" : "object '" + path + "': ") + what;
        return false;
    }

    static bool check_keys(const Json& j, std::initializer_list<const char*> allowed, std::string& bad) {
        for (auto& [key, _] : j.items()) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || key == a;
            if (!ok) return bad = key, false;
        }
        return true;
    }

    bool read_transform_and_flags(const Json& j, GameObject& o, const std::string& path, std::string& error) {
        std::string e;
        ReadContext ctx;
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) return fail(error, path, "'tag' must be a string");
            o.set_tag(j["tag"].get<std::string>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return fail(error, path, "'active' must be true or false");
            o.set_active(j["active"].get<bool>());
        }
        if (j.contains("position")) {
            Vec3 p;
            if (!Codec<Vec3>::read(j["position"], p, ctx, e)) return fail(error, path, "'position': " + e);
            o.transform().set_local_position(p);
        }
        if (j.contains("rotation")) {
            Vec3 r;
            if (!Codec<Vec3>::read(j["rotation"], r, ctx, e)) return fail(error, path, "'rotation': " + e);
            o.transform().set_local_euler_angles(r);
        }
        if (j.contains("scale")) {
            Vec3 s;
            if (!Codec<Vec3>::read(j["scale"], s, ctx, e)) return fail(error, path, "'scale': " + e);
            o.transform().set_local_scale(s);
        }
        return true;
    }

    bool read_fields(Component& c, const TypeInfo& type, const Json& fields, const std::string& path, GameObject* base,
                     std::string& error) {
        for (auto& [key, value] : fields.items()) {
            if (key == "type" || key == "enabled") continue;
            const FieldInfo* f = type.field(key);
            if (!f) return fail(error, path, "unknown field '" + type.name + "." + key + "'");
            ReadContext ctx;
            ctx.base = base;
            ctx.pending = &pending_;
            ctx.where = file_ + ": object '" + path + "': field '" + type.name + "." + key + "'";
            // A prefab override reads the field again: references queued by the first
            // read point into storage the new value replaces, so they must not land.
            auto& queued = queued_[{&c, key}];
            for (std::size_t i : queued) pending_[i].assign = nullptr;
            queued.clear();
            std::size_t before = pending_.size();
            std::string e;
            if (!f->read(c, value, ctx, e)) return fail(error, path, "field '" + type.name + "." + key + "': " + e);
            for (std::size_t i = before; i < pending_.size(); ++i) queued.push_back(i);
        }
        return true;
    }

    bool read_components(const Json& list, GameObject& o, const std::string& path, GameObject* base,
                         std::string& error) {
        if (!list.is_array()) return fail(error, path, "'components' must be an array");
        for (const Json& cj : list) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                return fail(error, path, "a component is {\"type\": \"Name\", fields...}");
            std::string type_name = cj["type"].get<std::string>();
            const TypeInfo* type = Registry::instance().find(type_name);
            if (!type) return fail(error, path, "unknown component type '" + type_name + "'");
            if (!type->create) return fail(error, path, "component type '" + type_name + "' cannot be created");
            auto component = type->create();
            if (cj.contains("enabled")) {
                if (!cj["enabled"].is_boolean()) return fail(error, path, "'enabled' must be true or false");
                component->set_enabled(cj["enabled"].get<bool>());
            }
            Component* raw = o.attach(std::move(component));
            if (!read_fields(*raw, *type, cj, path, base, error)) return false;
        }
        return true;
    }

    std::unique_ptr<GameObject> read_object(const Json& j, const std::string& parent_path, GameObject* base,
                                            bool prefab_root, std::string& error) {
        if (!j.is_object()) return fail(error, parent_path, "expected an object"), nullptr;
        if (j.contains("prefab")) return read_prefab(j, parent_path, base, error);
        if (!j.contains("name") || !j["name"].is_string())
            return fail(error, parent_path, "an object needs a \"name\""), nullptr;
        std::string path = parent_path + "/" + j["name"].get<std::string>();
        std::string bad;
        if (!check_keys(j, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"}, bad))
            return fail(error, path, "unknown key '" + bad + "'"), nullptr;
        auto object = std::make_unique<GameObject>(j["name"].get<std::string>());
        if (prefab_root) base = object.get();
        if (!read_transform_and_flags(j, *object, path, error)) return nullptr;
        if (j.contains("components") && !read_components(j["components"], *object, path, base, error)) return nullptr;
        if (j.contains("children") && !read_children(j["children"], *object, path, base, error)) return nullptr;
        return object;
    }

    bool read_children(const Json& list, GameObject& o, const std::string& path, GameObject* base, std::string& error) {
        if (!list.is_array()) return fail(error, path, "'children' must be an array");
        for (const Json& cj : list) {
            auto child = read_object(cj, path, base, false, error);
            if (!child) return false;
            o.adopt(std::move(child));
        }
        return true;
    }

    std::unique_ptr<GameObject> read_prefab(const Json& j, const std::string& parent_path, GameObject* base,
                                            std::string& error) {
        if (!j["prefab"].is_string()) return fail(error, parent_path, "'prefab' must be a file name"), nullptr;
        std::string prefab = j["prefab"].get<std::string>();
        std::string label = parent_path + "/" + j.value("name", prefab);
        std::string bad;
        if (!check_keys(j,
                        {"prefab", "name", "tag", "active", "position", "rotation", "scale", "overrides", "components",
                         "children"},
                        bad))
            return fail(error, label, "unknown key '" + bad + "'"), nullptr;
        for (const auto& open : stack_)
            if (open == prefab) {
                std::string chain;
                for (const auto& s : stack_) chain += s + " -> ";
                return fail(error, label, "cyclic prefab: " + chain + prefab), nullptr;
            }
        auto cached = cache_.find(prefab);
        if (cached == cache_.end()) {
            Json doc;
            std::string e;
            if (!read_json_file(prefab, doc, e)) return fail(error, label, "prefab " + e), nullptr;
            cached = cache_.emplace(prefab, std::move(doc)).first;
        }
        stack_.push_back(prefab);
        std::string outer_file = file_;
        file_ = prefab;
        auto object = read_object(cached->second, parent_path, nullptr, true, error);
        file_ = outer_file;
        stack_.pop_back();
        if (!object) return nullptr;

        if (j.contains("name")) {
            if (!j["name"].is_string()) return fail(error, label, "'name' must be a string"), nullptr;
            object->set_name(j["name"].get<std::string>());
        }
        std::string path = parent_path + "/" + object->name();
        if (!read_transform_and_flags(j, *object, path, error)) return nullptr;
        if (j.contains("overrides") && !apply_overrides(j["overrides"], *object, path, error)) return nullptr;
        if (j.contains("components") && !read_components(j["components"], *object, path, base, error)) return nullptr;
        if (j.contains("children") && !read_children(j["children"], *object, path, base, error)) return nullptr;
        return object;
    }

    bool apply_overrides(const Json& overrides, GameObject& root, const std::string& path, std::string& error) {
        if (!overrides.is_object()) return fail(error, path, "'overrides' must map child paths to changes");
        for (auto& [rel, change] : overrides.items()) {
            GameObject* target = rel.empty() || rel == "." ? &root : root.find_child(rel);
            std::string target_path = rel.empty() || rel == "." ? path : path + "/" + rel;
            if (!target) return fail(error, path, "override of '" + rel + "': no such child in the prefab");
            if (!change.is_object()) return fail(error, target_path, "an override is an object");
            std::string bad;
            if (!check_keys(change, {"name", "tag", "active", "position", "rotation", "scale", "components"}, bad))
                return fail(error, target_path, "unknown override key '" + bad + "'");
            if (!read_transform_and_flags(change, *target, target_path, error)) return false;
            if (change.contains("name")) {
                if (!change["name"].is_string()) return fail(error, target_path, "'name' must be a string");
                target->set_name(change["name"].get<std::string>());
            }
            if (!change.contains("components")) continue;
            if (!change["components"].is_object())
                return fail(error, target_path, "override 'components' maps a type to its fields");
            for (auto& [type_name, fields] : change["components"].items()) {
                const TypeInfo* type = Registry::instance().find(type_name);
                if (!type) return fail(error, target_path, "unknown component type '" + type_name + "'");
                Component* existing = nullptr;
                for (auto& c : target->components())
                    if (Registry::instance().type_of(*c) == type) {
                        existing = c.get();
                        break;
                    }
                if (!existing) return fail(error, target_path, "override of '" + type_name + "': no such component");
                if (!fields.is_object())
                    return fail(error, target_path, "override of '" + type_name + "' is an object");
                if (fields.contains("enabled")) {
                    if (!fields["enabled"].is_boolean())
                        return fail(error, target_path, "'enabled' must be true or false");
                    existing->set_enabled(fields["enabled"].get<bool>());
                }
                if (!read_fields(*existing, *type, fields, target_path, &root, error)) return false;
            }
        }
        return true;
    }

    GameObject* lookup(const std::string& path, GameObject* base) const {
        if (!path.empty() && path.front() == '/') {
            std::string_view rest = std::string_view(path).substr(1);
            auto slash = rest.find('/');
            std::string_view first = rest.substr(0, slash);
            for (auto& r : roots_) {
                if (r->name() != first) continue;
                if (slash == std::string_view::npos) return r.get();
                if (GameObject* g = r->find_child(rest.substr(slash + 1))) return g;
            }
            return nullptr;
        }
        if (!base) return lookup("/" + path, nullptr);
        if (path.empty() || path == ".") return base;
        return base->find_child(path);
    }

    bool resolve(std::string& error) {
        for (auto& p : pending_) {
            if (!p.assign) continue;  // replaced by an override
            GameObject* target = lookup(p.path, p.base);
            if (!target) {
                error = p.where + ": no object at path '" + p.path + "'";
                return false;
            }
            std::string e;
            if (!p.assign(target, e)) {
                error = p.where + ": " + e;
                return false;
            }
        }
        return true;
    }

    std::string file_;
    std::vector<PendingRef> pending_;
    std::map<std::pair<const Component*, std::string>, std::vector<std::size_t>> queued_;  // per field read
    std::vector<std::string> stack_;
    std::map<std::string, Json> cache_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace

void set_content_root(std::filesystem::path root) { root_dirs() = {std::move(root)}; }
void set_content_roots(std::vector<std::filesystem::path> roots) {
    if (roots.empty()) roots.emplace_back();
    root_dirs() = std::move(roots);
}
const std::filesystem::path& content_root() { return root_dirs().front(); }

std::filesystem::path content_path(const std::string& file) {
    std::error_code ec;
    for (const auto& root : root_dirs())
        if (std::filesystem::exists(root / file, ec)) return root / file;
    return root_dirs().front() / file;
}

bool load_scene_json(const Json& document, const std::string& file_label, Scene& into, std::string& error) {
    SceneReader reader(file_label);
    return reader.read(document, into, error);
}

bool load_scene_file(const std::string& file, Scene& into, std::string& error) {
    Json doc;
    if (!read_json_file(file, doc, error)) return false;
    return load_scene_json(doc, file, into, error);
}

void install_scene_file_loader(Runtime& runtime) {
    runtime.set_scene_file_loader(
        [](const std::string& file, Scene& into, std::string& error) { return load_scene_file(file, into, error); });
}

bool set_field_json(Component& component, std::string_view field, const Json& value, std::string& error) {
    const TypeInfo* type = Registry::instance().type_of(component);
    if (!type) return error = component_type_name(component) + " is not registered", false;
    const FieldInfo* f = type->field(field);
    if (!f) return error = "unknown field '" + type->name + "." + std::string(field) + "'", false;
    ReadContext ctx;
    ctx.base = &component.game_object();
    return f->read(component, value, ctx, error);
}

}  // namespace eng
