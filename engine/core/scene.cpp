/*
 * Keeps a scene's root objects, finds objects by path, and gives game code static functions for
 * loading scenes. Objects can be added before their scene is live; they become active when Runtime
 * activates it. The Scenes functions hold no state and forward to the current Runtime, so one must
 * exist when they are called.
 */
#include "engine/core/scene.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"

namespace eng {

Scene::~Scene() = default;

GameObject* Scene::add_root(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    raw->parent_ = nullptr;
    raw->scene_ = this;
    raw->transform_.invalidate();
    detail::hierarchy_changed();
    roots_.push_back(std::move(object));
    if (Runtime::has_current()) Runtime::current().mark_order_dirty();
    // Comes last, so callbacks set off here find the object already owned by the scene.
    raw->refresh_hierarchy_state();
    return raw;
}

GameObject* Scene::find_path(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& root : roots_) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root.get();
        // "/Root/A/B" looks for "A/B" under each root named "Root" in turn, so a second root of
        // that name is tried when the first lacks the child.
        if (GameObject* found = root->find_child(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Scenes::load(std::string_view name) {
    auto& rt = Runtime::current();
    int index = rt.build_index_of(name);
    if (index < 0) {
        Log::error("scene '" + std::string(name) + "' is not in the build list; load ignored");
        return;
    }
    rt.request_load(index);
}

void Scenes::load(int build_index) { Runtime::current().request_load(build_index); }

AsyncLoad Scenes::load_async(std::string_view name) {
    auto& rt = Runtime::current();
    int index = rt.build_index_of(name);
    if (index < 0) {
        Log::error("scene '" + std::string(name) + "' is not in the build list; load ignored");
        // An empty handle: valid() is false and is_done() stays false, whereas a bad index gives a
        // handle already done and failed.
        return {};
    }
    return rt.request_load_async(index);
}

AsyncLoad Scenes::load_async(int build_index) { return Runtime::current().request_load_async(build_index); }

const std::string& Scenes::active_name() { return Runtime::current().active_scene().name(); }
int Scenes::active_build_index() { return Runtime::current().active_scene().build_index(); }
int Scenes::build_count() { return int(Runtime::current().build_list().size()); }
int Scenes::build_index_of(std::string_view name) { return Runtime::current().build_index_of(name); }

}  // namespace eng
