/*
 * Builds game objects from JSON in two passes and hands them to a scene. The load functions parse
 * a file and give the document to a SceneReader, which walks it recursively: a plain object is
 * built directly, while a prefab instance first builds the object of the prefab file and then
 * changes it. References to other objects are queued in pending_ during the walk and settled by
 * resolve once the whole tree stands. The reader also keeps notes of the current file, object and
 * field for error messages, and a list of created components for the closing warnings. Loading
 * into a live object runs the same build twice, the first time on a throwaway object.
 */
#include "engine/data/scene_file.hpp"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/data/content_files.hpp"
#include "engine/data/registry.hpp"

namespace eng {

namespace {

// Deeper trees than any scene needs; the limit keeps a hostile file off the stack.
constexpr int max_object_depth = 256;

// Messages carry the label, the name as the caller wrote it, rather than the path on disk. When
// parsing throws, the assignment never happens, so out keeps its old value.
bool parse_json_file(const std::filesystem::path& path, const std::string& label, Json& out, std::string& error) {
    std::string text;
    if (!read_content_file(path, label, text, error)) return false;
    try {
        out = Json::parse(text);
    } catch (const Json::exception& e) {
        error = label + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
}

// Sets a note of where the reader is and puts the old one back on the way out;
// an exception unwinding leaves the note, so the catch still knows the place.
class Note {
public:
    // The exchange moves the old text into saved_ and the new text into the slot in one step, so
    // the note is in force as soon as construction ends.
    Note(std::string& slot, std::string value)
        : slot_(slot),
          saved_(std::exchange(slot, std::move(value))),
          unwinding_(std::uncaught_exceptions()) {}
    // Compares with the count taken at construction rather than with zero, so it also works when
    // the reader itself runs during another unwinding. Built at count 0 and destroyed at count 0,
    // it restores; destroyed at count 1, it leaves the slot alone, and the innermost note is what
    // the catch reads.
    ~Note() {
        if (std::uncaught_exceptions() == unwinding_) slot_ = std::move(saved_);
    }
    Note(const Note&) = delete;
    Note& operator=(const Note&) = delete;

private:
    std::string& slot_;
    std::string saved_;
    int unwinding_;
};

// Serves one load and is then thrown away: pending_ and created_ are not emptied at the end and
// hold raw pointers to components that others own by then or that a failed load has destroyed.
class SceneReader {
public:
    // The copy must come before the move. Members are initialised in the order they are declared,
    // so scene_file_ has to stay declared ahead of file_, or it would copy a string already moved
    // from.
    explicit SceneReader(std::string file) : scene_file_(file), file_(std::move(file)) {}

    // Objects stay in roots_ until both passes have succeeded. Only then does the scene receive
    // them, so a failure at any earlier point just drops roots_ and leaves the scene as it was.
    bool read(const Json& doc, Scene& into, std::string& error) {
        bool ok = false;
        try {
            // resolve must not run before read_objects has finished, since a reference may point
            // to a root that comes later in the file.
            ok = read_objects(doc, error) && resolve(error);
        } catch (const std::exception& e) {
            // The JSON library throws on values the checks above did not expect.
            error = file_ + ": " + (object_.empty() ? "" : "object '" + object_ + "': ") +
                    (field_.empty() ? "" : "field '" + field_ + "': ") + "unreadable value: " + e.what();
            ok = false;
        }
        if (!ok) {
            roots_.clear();
            return false;
        }
        // Runs after resolve, because a reference that was still queued would look empty here.
        report_unset_references();
        for (auto& r : roots_) into.add_root(std::move(r));
        roots_.clear();
        return true;
    }

    // The file's one object built into `target`, an empty object of a live scene.
    // Built once on the side first, so a broken file adds nothing to the target.
    bool read_into(const Json& doc, GameObject& target, std::string& error) {
        // Checks the shape by hand because the second build goes straight to fill_object, which
        // handles neither a prefab instance nor the name.
        if (!doc.is_object() || doc.contains("prefab") || !doc.contains("name") || !doc["name"].is_string())
            return fail(error, "", "a level file holds one object with a \"name\"");
        // The names must match because absolute references in the file are compared with the
        // target's path, and the trial object takes its name from the file.
        if (doc["name"].get<std::string>() != target.name())
            return fail(error, "", "holds '" + doc["name"].get<std::string>() + "', not '" + target.name() + "'");
        if (!target.components().empty() || target.child_count() > 0)
            return fail(error, target.path(), "the object already has content");
        live_ = target.root()->scene();
        into_path_ = target.path();
        // Cuts off the last name so that read_object, adding the name again, arrives at the
        // target's own path: "/World/Level" gives "/World", and a root such as "/Level" gives an
        // empty string.
        const std::string parent_path = into_path_.substr(0, into_path_.rfind('/'));
        // Counts from the scene root, so the nesting limit covers the live ancestors too: a target
        // with two ancestors starts at depth 3.
        int depth = 1;
        for (GameObject* p = target.parent(); p; p = p->parent()) ++depth;
        try {
            {
                // Passing true makes the trial object its own base for relative references, just
                // as the target is its own base in the second build.
                auto trial = read_object(doc, parent_path, nullptr, true, depth, error);
                // Set before resolve, so that absolute paths at or below the target lead into the
                // trial object instead of the still empty target.
                into_root_ = trial.get();
                if (!trial || !resolve(error)) return into_root_ = nullptr, false;
            }
            // The trial object died with the block above, and both lists still point to its
            // components. The second build fills them afresh.
            pending_.clear();
            created_.clear();
            // Inactive while it is built, so nothing wakes before its fields are read.
            const bool was_active = target.active_self();
            target.set_active(false);
            into_root_ = &target;
            // Skips the unknown-key check on the top object, which read_object already made during
            // the trial. References are resolved again because they must now point into the
            // target.
            const bool ok = fill_object(doc, target, into_path_, &target, depth, error) && resolve(error);
            into_root_ = nullptr;
            if (!ok) return false;
            if (!doc.contains("active")) target.set_active(was_active);
        } catch (const std::exception& e) {
            into_root_ = nullptr;
            error = file_ + ": " + (object_.empty() ? "" : "object '" + object_ + "': ") +
                    (field_.empty() ? "" : "field '" + field_ + "': ") + "unreadable value: " + e.what();
            return false;
        }
        report_unset_references();
        return true;
    }

private:
    // Always returns false, so callers can report and leave in one statement. Those returning a
    // pointer add ", nullptr" after the call. The file named is file_, so an error inside a prefab
    // names the prefab.
    bool fail(std::string& error, const std::string& path, const std::string& what) {
        error = file_ + ": " + (path.empty() ? "" : "object '" + path + "': ") + what;
        return false;
    }

    // Stops at the first key not in the list and gives it back in bad. Without this a misspelt
    // key, say "postion", would be ignored without a word.
    static bool check_keys(const Json& j, std::initializer_list<const char*> allowed, std::string& bad) {
        for (auto& [key, _] : j.items()) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || key == a;
            if (!ok) return bad = key, false;
        }
        return true;
    }

    bool read_objects(const Json& doc, std::string& error) {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            return fail(error, "", "a scene file is {\"objects\": [...]}");
        for (auto& [key, _] : doc.items())
            if (key != "objects" && key != "name") return fail(error, "", "unknown key '" + key + "'");
        // Root objects get an empty parent path, depth 1 and no base; without a base, lookup
        // treats a relative path as starting at the scene root.
        for (const Json& j : doc["objects"]) {
            auto object = read_object(j, "", nullptr, false, 1, error);
            if (!object) return false;
            roots_.push_back(std::move(object));
        }
        return true;
    }

    // Touches only what the JSON mentions. Prefab instances and overrides rely on this: an
    // override with just "tag" leaves the position, rotation and scale that the prefab gave.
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

    // `replaced_from`: when a prefab override reads a field again, the references
    // its first read queued (all at or after this index) are dropped first.
    bool read_fields(Component& c, const TypeInfo& type, const Json& fields, const std::string& path, GameObject* base,
                     std::size_t replaced_from, std::string& error) {
        // The two skipped keys belong to the component entry itself, not to its registered fields;
        // "enabled" is handled by the callers.
        for (auto& [key, value] : fields.items()) {
            if (key == "type" || key == "enabled") continue;
            Note at(field_, type.name + "." + key);
            const FieldInfo* f = type.field(key);
            if (!f) return fail(error, path, "unknown field '" + type.name + "." + key + "'");
            // Without this, resolve would still apply the prefab's reference next to the
            // overriding one. All queued entries of this component and field go, whatever their
            // slot. read_components passes the current size of the queue, so nothing is searched
            // on a first read.
            if (replaced_from < pending_.size())
                pending_.erase(std::remove_if(pending_.begin() + long(replaced_from), pending_.end(),
                                              [&](const PendingRef& p) { return p.component == &c && p.field == f; }),
                               pending_.end());
            ReadContext ctx;
            ctx.base = base;
            ctx.pending = &pending_;
            ctx.component = &c;
            ctx.field = f;
            // Spelled out now and kept with the queued reference, because by the time resolve runs
            // the notes of file, object and field have been put back.
            ctx.where = file_ + ": object '" + path + "': field '" + type.name + "." + key + "'";
            std::string e;
            if (!f->read(c, value, ctx, e)) return fail(error, path, "field '" + type.name + "." + key + "': " + e);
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
            // Attached before its fields are read; the raw pointer stays usable because the object
            // now owns the component.
            Component* raw = o.attach(std::move(component));
            // file_ is the prefab's name while a prefab is being read, which lets a later warning
            // say where the component came from.
            created_.push_back({raw, file_});
            if (!read_fields(*raw, *type, cj, path, base, pending_.size(), error)) return false;
        }
        return true;
    }

    // Returns null on failure with error filled in. The object is handed back unattached, so a
    // caller that fails later simply drops it together with everything below it.
    std::unique_ptr<GameObject> read_object(const Json& j, const std::string& parent_path, GameObject* base,
                                            bool prefab_root, int depth, std::string& error) {
        // The limit is inclusive: depth 256 is still built, 257 is refused. The parent's path is
        // reported because this object's name has not been read yet.
        if (depth > max_object_depth)
            return fail(error, parent_path,
                        "objects nested deeper than " + std::to_string(max_object_depth) + " levels"),
                   nullptr;
        if (!j.is_object()) return fail(error, parent_path, "expected an object"), nullptr;
        // Must come before the name check, since an instance may leave out its name and keep the
        // prefab's.
        if (j.contains("prefab")) return read_prefab(j, parent_path, base, depth, error);
        if (!j.contains("name") || !j["name"].is_string())
            return fail(error, parent_path, "an object needs a \"name\""), nullptr;
        std::string path = parent_path + "/" + j["name"].get<std::string>();
        Note at(object_, path);
        std::string bad;
        if (!check_keys(j, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"}, bad))
            return fail(error, path, "unknown key '" + bad + "'"), nullptr;
        auto object = std::make_unique<GameObject>(j["name"].get<std::string>());
        // The base can be set only now, once the object exists. Its descendants receive the same
        // base, so relative references anywhere in the prefab start at its top object.
        if (prefab_root) base = object.get();
        if (!fill_object(j, *object, path, base, depth, error)) return nullptr;
        return object;
    }

    // Shared by read_object and read_into, which passes a live object instead of a new one. It
    // does not look at the name or at unknown keys; that is left to the callers.
    bool fill_object(const Json& j, GameObject& object, const std::string& path, GameObject* base, int depth,
                     std::string& error) {
        if (!read_transform_and_flags(j, object, path, error)) return false;
        if (j.contains("components") && !read_components(j["components"], object, path, base, error)) return false;
        if (j.contains("children") && !read_children(j["children"], object, path, base, depth, error)) return false;
        return true;
    }

    bool read_children(const Json& list, GameObject& o, const std::string& path, GameObject* base, int depth,
                       std::string& error) {
        if (!list.is_array()) return fail(error, path, "'children' must be an array");
        for (const Json& cj : list) {
            // The base passes down unchanged while the depth grows by one. A child is adopted only
            // once it is completely built.
            auto child = read_object(cj, path, base, false, depth + 1, error);
            if (!child) return false;
            o.adopt(std::move(child));
        }
        return true;
    }

    // The prefab's document, read once per load; refused outside the content folders.
    const Json* prefab_document(const std::string& prefab, const std::string& label, std::string& key,
                                std::string& error) {
        std::string e;
        std::filesystem::path where;
        // Two caches in a row: the name as written leads to a file, and the file leads to its
        // parsed document. Two spellings that resolve to the same path therefore share one
        // document.
        if (auto known = resolved_.find(prefab); known != resolved_.end()) {
            where = known->second;
        } else {
            if (!resolve_content_file(prefab, where, e)) return fail(error, label, "prefab " + e), nullptr;
            resolved_.emplace(prefab, where);
        }
        key = where.string();
        auto cached = cache_.find(key);
        if (cached != cache_.end()) return &cached->second;
        Json doc;
        if (!parse_json_file(where, prefab, doc, e)) return fail(error, label, "prefab " + e), nullptr;
        // The returned pointer stays good while nested prefabs add more documents, because a
        // std::map does not move its elements on insertion. A container that relocates them would
        // break read_prefab, which holds the pointer during the recursion.
        return &cache_.emplace(key, std::move(doc)).first->second;
    }

    // Steps run in a fixed order: build the prefab's object, rename it, apply the instance's own
    // transform and flags, then the overrides, and last the added components and children.
    std::unique_ptr<GameObject> read_prefab(const Json& j, const std::string& parent_path, GameObject* base, int depth,
                                            std::string& error) {
        if (!j["prefab"].is_string()) return fail(error, parent_path, "'prefab' must be a file name"), nullptr;
        std::string prefab = j["prefab"].get<std::string>();
        if (j.contains("name") && !j["name"].is_string())
            return fail(error, parent_path + "/" + prefab, "'name' must be a string"), nullptr;
        // Until the prefab has been read its own name is unknown, so an unnamed instance is
        // reported under the prefab's file name.
        std::string label = parent_path + "/" + (j.contains("name") ? j["name"].get<std::string>() : prefab);
        Note at(object_, label);
        std::string bad;
        if (!check_keys(j,
                        {"prefab", "name", "tag", "active", "position", "rotation", "scale", "overrides", "components",
                         "children"},
                        bad))
            return fail(error, label, "unknown key '" + bad + "'"), nullptr;
        std::string key;
        const Json* doc = prefab_document(prefab, label, key, error);
        if (!doc) return nullptr;
        // Compares resolved paths, not names as written. The depth limit cannot replace this
        // check: a prefab's top object is read at the same depth as its instance, so prefabs whose
        // top objects name each other would recurse without end.
        for (const auto& open : stack_)
            if (open.first == key) {
                std::string chain;
                for (const auto& s : stack_) chain += s.second + " -> ";
                return fail(error, label, "cyclic prefab: " + chain + prefab), nullptr;
            }
        // Marks where this prefab's references begin in the queue. With 5 queued before and 3 from
        // the prefab, they sit at 5 to 7; an override that reads one of them again removes it and
        // appends the new one, and the first 5 are never touched.
        const std::size_t first_pending = pending_.size();
        std::unique_ptr<GameObject> object;
        {
            stack_.emplace_back(key, prefab);
            Note in(file_, prefab);
            // Passes no base from outside, so a plain object in the prefab file becomes its own
            // base and its relative references do not depend on where the instance stands.
            object = read_object(*doc, parent_path, nullptr, true, depth, error);
            stack_.pop_back();
        }
        if (!object) return nullptr;

        // Messages already queued for the prefab's references keep its original name in their
        // path. Absolute lookups see the new name, since they run after all renaming.
        if (j.contains("name")) object->set_name(j["name"].get<std::string>());
        std::string path = parent_path + "/" + object->name();
        Note here(object_, path);
        if (!read_transform_and_flags(j, *object, path, error)) return nullptr;
        // Comes before the instance's own components and children are added, so an override can
        // reach only what the prefab brought along.
        if (j.contains("overrides") && !apply_overrides(j["overrides"], *object, path, first_pending, error))
            return nullptr;
        // Uses the base of the surrounding file, not the prefab's top object: these components are
        // written beside the instance, and their relative references start where those of its
        // neighbours do.
        if (j.contains("components") && !read_components(j["components"], *object, path, base, error)) return nullptr;
        if (j.contains("children") && !read_children(j["children"], *object, path, base, depth, error)) return nullptr;
        return object;
    }

    bool apply_overrides(const Json& overrides, GameObject& root, const std::string& path, std::size_t first_pending,
                         std::string& error) {
        if (!overrides.is_object()) return fail(error, path, "'overrides' must map child paths to changes");
        for (auto& [rel, change] : overrides.items()) {
            // Both "" and "." mean the prefab's top object; other keys are paths below it, such as
            // "Body".
            GameObject* target = rel.empty() || rel == "." ? &root : root.find_child(rel);
            std::string target_path = rel.empty() || rel == "." ? path : path + "/" + rel;
            Note at(object_, target_path);
            if (!target) return fail(error, path, "override of '" + rel + "': no such child in the prefab");
            if (!change.is_object()) return fail(error, target_path, "an override is an object");
            std::string bad;
            // "children" is not accepted, and "components" here changes existing ones only;
            // additions go into the instance's own lists.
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
                // Takes the first component whose registered type is exactly this one. If an
                // object carries two of the same type, the second keeps the prefab's values.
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
                // Relative references in an override start at the prefab instance's top object,
                // even when the overridden component sits on a child. first_pending lets
                // read_fields drop the references that the new values replace.
                if (!read_fields(*existing, *type, fields, target_path, &root, first_pending, error)) return false;
            }
        }
        return true;
    }

    // Absolute paths go to the object being built and its live scene, or else to the roots read so
    // far; relative paths go to the base. Gives null when nothing matches.
    GameObject* lookup(const std::string& path, GameObject* base) const {
        if (into_root_ && !path.empty() && path.front() == '/') {
            // Into a live scene: the object being built stands at its target's path.
            if (path == into_path_) return into_root_;
            // The slash test keeps similar names apart. With a target at "/World/Level",
            // "/World/Level/Door" is searched as "Door" in the object being built, while
            // "/World/LevelB" falls through to the live scene.
            if (path.starts_with(into_path_) && path[into_path_.size()] == '/')
                return into_root_->find_child(std::string_view(path).substr(into_path_.size() + 1));
            return live_ ? live_->find_path(path) : nullptr;
        }
        if (!path.empty() && path.front() == '/') {
            std::string_view rest = std::string_view(path).substr(1);
            auto slash = rest.find('/');
            std::string_view first = rest.substr(0, slash);
            for (auto& r : roots_) {
                // Root names may repeat. A bare "/A" yields the first root called A, but "/A/B"
                // goes on to later roots of that name until one of them has a B.
                if (r->name() != first) continue;
                if (slash == std::string_view::npos) return r.get();
                if (GameObject* g = r->find_child(rest.substr(slash + 1))) return g;
            }
            return nullptr;
        }
        // An object outside any prefab has no base, so "A/B" is looked up again as "/A/B".
        if (!base) return lookup("/" + path, nullptr);
        if (path.empty() || path == ".") return base;
        return base->find_child(path);
    }

    // The second pass: every object of the file exists, so each queued reference
    // is looked up and handed to its field.
    bool resolve(std::string& error) {
        // Stops at the first reference that fails. Fields assigned before that stay assigned, so
        // the callers must treat the whole build as failed.
        for (const PendingRef& p : pending_) {
            GameObject* target = lookup(p.path, p.base);
            if (!target) return error = p.where + ": no object at path '" + p.path + "'", false;
            std::string e;
            if (!p.field || !p.field->assign) return error = p.where + ": cannot hold a reference", false;
            if (!p.field->assign(*p.component, p.slot, target, e)) return error = p.where + ": " + e, false;
        }
        return true;
    }

    // Required references left empty are the designer's to fix; the scene still runs.
    void report_unset_references() const {
        // Names the scene file first and adds the prefab in brackets when the component came from
        // one, since the empty field may need filling in either place.
        for (const Created& c : created_)
            for (const std::string& what : unset_required_references(*c.component))
                Log::warning(scene_file_ + ": object '" + c.component->game_object().path() + "': " + what +
                             (c.file == scene_file_ ? "" : " (from " + c.file + ")"));
    }

    // Does not own the component; the entry is valid only as long as the game object that holds
    // it.
    struct Created {
        Component* component;
        std::string file;  // the scene or prefab file that made it
    };

    std::string scene_file_;
    std::string file_;    // the file being read: the scene, or the prefab inside it
    std::string object_;  // where the reader is, for a JSON library exception
    std::string field_;
    std::vector<PendingRef> pending_;
    std::vector<Created> created_;
    std::vector<std::pair<std::string, std::string>> stack_;  // open prefabs: resolved path, name as written
    std::map<std::string, std::filesystem::path> resolved_;   // prefab name as written -> file
    std::map<std::string, Json> cache_;                       // by file
    std::vector<std::unique_ptr<GameObject>> roots_;
    // Building into a live scene (read_into).
    Scene* live_ = nullptr;
    GameObject* into_root_ = nullptr;
    std::string into_path_;
};

}  // namespace

// Makes a new reader for each load, so its prefab caches end with it and a prefab file edited in
// between is read again the next time.
bool load_scene_json(const Json& document, const std::string& file_label, Scene& into, std::string& error) {
    SceneReader reader(file_label);
    return reader.read(document, into, error);
}

// Takes the path from content_path, which falls back to the first content folder when no folder
// has the file; a missing scene then shows up as a read error.
bool load_scene_file(const std::string& file, Scene& into, std::string& error) {
    Json doc;
    if (!parse_json_file(content_path(file), file, doc, error)) return false;
    return load_scene_json(doc, file, into, error);
}

// Resolves the name first and stops with that error, so the target is not touched until the file
// has been found and parsed.
bool load_object_file_into(const std::string& file, GameObject& target, std::string& error) {
    std::filesystem::path where;
    std::string e;
    if (!resolve_content_file(file, where, e)) return error = e, false;
    Json doc;
    if (!parse_json_file(where, file, doc, error)) return false;
    SceneReader reader(file);
    return reader.read_into(doc, target, error);
}

void install_scene_file_loader(Runtime& runtime) {
    // The lambda captures nothing, so the runtime can keep it beyond this call.
    runtime.set_scene_file_loader(
        [](const std::string& file, Scene& into, std::string& error) { return load_scene_file(file, into, error); });
}

// Works without a SceneReader: no queue is given in the context, so there is no second pass to
// settle a reference later.
bool set_field_json(Component& component, std::string_view field, const Json& value, std::string& error) {
    const TypeInfo* type = Registry::instance().type_of(component);
    if (!type) return error = component_type_name(component) + " is not registered", false;
    const FieldInfo* f = type->field(field);
    if (!f) return error = "unknown field '" + type->name + "." + std::string(field) + "'", false;
    ReadContext ctx;
    // A relative path starts at the component's own object here, not at a prefab's top object as
    // it does while a file is loaded.
    ctx.base = &component.game_object();
    ctx.component = &component;
    ctx.field = f;
    // Reading a value of the wrong JSON type can throw, as in SceneReader; the exception becomes
    // an ordinary error here and does not reach the caller.
    try {
        return f->read(component, value, ctx, error);
    } catch (const Json::exception& e) {
        return error = "unreadable value: " + std::string(e.what()), false;
    }
}

}  // namespace eng
