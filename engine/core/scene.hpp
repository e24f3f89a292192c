#pragma once
// A loaded scene: an ordered list of root objects, and the build list that names
// the scenes a run can load.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"

namespace eng {

class GameObject;
class Scene;

class Scene {
public:
    Scene(std::string name, int build_index) : name_(std::move(name)), build_index_(build_index) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int build_index() const { return build_index_; }
    // Objects are active in the hierarchy only once their scene is live.
    bool live() const { return live_; }

    GameObject* add_root(std::unique_ptr<GameObject> object);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // "/Root/Child/..." (the leading slash is optional); includes inactive objects.
    GameObject* find_path(std::string_view path) const;

private:
    friend class GameObject;
    friend class Runtime;
    std::string name_;
    int build_index_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// One scene of the build list: a file for the scene loader, or code that builds
// it (test fixtures).
struct BuildEntry {
    std::string name;
    std::string file;
    // Fills the scene; returns false with a message on failure.
    std::function<bool(Scene&, std::string& error)> build;
};

// Builds a scene from a build entry's file; installed by the scene-file reader.
using SceneFileLoader = std::function<bool(const std::string& file, Scene& into, std::string& error)>;

// The state of a background load.
struct AsyncLoadState {
    int build_index = -1;
    float progress = 0;
    bool allow_scene_activation = true;
    bool done = false;
    bool failed = false;
    std::unique_ptr<Scene> staged;
};

class AsyncLoad {
public:
    AsyncLoad() = default;
    explicit AsyncLoad(std::shared_ptr<AsyncLoadState> s) : state_(std::move(s)) {}
    float progress() const { return state_ ? state_->progress : 0; }
    bool is_done() const { return state_ && state_->done; }
    bool failed() const { return state_ && state_->failed; }
    bool allow_scene_activation() const { return state_ && state_->allow_scene_activation; }
    void set_allow_scene_activation(bool allow) {
        if (state_) state_->allow_scene_activation = allow;
    }
    bool valid() const { return bool(state_); }

private:
    std::shared_ptr<AsyncLoadState> state_;
};

// What game code calls.
class Scenes {
public:
    // Loads at the end of the frame; the old scene is unloaded first.
    static void load(std::string_view name);
    static void load(int build_index);
    // Loads in the background; progress stops at 0.9 until activation is allowed.
    static AsyncLoad load_async(std::string_view name);
    static AsyncLoad load_async(int build_index);
    static const std::string& active_name();
    static int active_build_index();
    static int build_count();
    static int build_index_of(std::string_view name);  // -1 when not in the build list
};

}  // namespace eng
