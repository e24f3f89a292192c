#pragma once
// One run of the application: the loaded scenes, the clocks, the routines and the
// services. Exactly one is current at a time; everything static that game code
// reaches (Time, Scenes, Random, ...) forwards to it, so a new run starts clean.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/input.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine_scheduler.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/services.hpp"
#include "engine/core/time.hpp"

namespace eng {

class Component;
class GameObject;
class Object;

// Engine services stepped by the frame: physics, animation, tweens, audio, drawing.
class System {
public:
    System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    virtual ~System() = default;
    // Frame step 1, once the input is in and before any component reads it.
    virtual void frame_begin() {}
    // Frame step 5, after every fixed_update of the step: one physics step and its callbacks.
    virtual void fixed_step(float) {}
    // Frame step 9: animation, tweens, audio.
    virtual void frame_end() {}
    // Frame step 10 (windowed only).
    virtual void render() {}
    // Lower runs first.
    int order = 0;
};

// Base of per-run services.
class Service {
public:
    virtual ~Service() = default;
};

struct RuntimeOptions {
    std::uint64_t seed = 5489;
    HostServices* host = nullptr;  // nullptr: a RecordingHost owned by the run
    std::optional<int> memory_mb;  // the system memory the game sees, instead of the OS's
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& current();
    static bool has_current();

    // One whole frame (see docs/frame-order.md).
    void frame(double unscaled_seconds);
    void frames(int count, double unscaled_seconds);

    Clock& clock() { return clock_; }
    RoutineScheduler& routines() { return routines_; }
    InputState& input() { return input_; }
    HostServices& host() { return *host_; }
    RecordingHost* recording_host() { return owned_host_.get(); }
    DisplaySettings& display() { return display_; }
    std::optional<int>& memory_override_mb() { return memory_mb_; }
    Rng& rng() { return rng_; }

    // Scenes.
    Scene& active_scene() { return *active_; }
    Scene& persistent_scene() { return *persistent_; }
    void set_build_list(std::vector<BuildEntry> entries);
    const std::vector<BuildEntry>& build_list() const { return build_list_; }
    void set_scene_file_loader(SceneFileLoader loader) { file_loader_ = std::move(loader); }
    int build_index_of(std::string_view name) const;
    // Loads now, outside a frame; false (and the old scene kept) on failure.
    bool load_scene_now(int build_index, std::string* error = nullptr);
    void request_load(int build_index);
    AsyncLoad request_load_async(int build_index);
    // Called before every scene change and at shutdown (the stored state syncs here).
    void add_scene_change_hook(std::function<void()> hook);

    // Deferred destroy: at the end of this frame, or after `delay` seconds of scaled time.
    void destroy(Object* object, float delay = 0);
    // Copies are made by the reflection registry; the runtime only tracks order.
    void mark_order_dirty() {
        order_dirty_ = passes_dirty_ = true;
        detail::hierarchy_changed();
    }
    // Every component of the loaded scenes, in scene order (persistent scene first).
    const std::vector<Component*>& component_order();
    // The components of type T among those, live or not; remade only when
    // components come or go, so a per-frame lookup costs no scan.
    template <class T>
    const std::vector<T*>& components_of();

    void add_system(System* system);
    void remove_system(System* system);

    // A per-run engine service (physics world, mixer, tween runner, ...), made on
    // first use and destroyed with the run, after the scene objects.
    template <class T>
    T& service() {
        if (T* t = find_service<T>()) return *t;
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        services_.push_back(std::move(owned));
        if constexpr (std::is_base_of_v<System, T>) add_system(&ref);
        return ref;
    }
    // Found by a scan once per type and run, then straight from a slot.
    template <class T>
    T* find_service() {
        const std::size_t slot = service_slot<T>();
        if (slot < service_slots_.size() && service_slots_[slot]) return static_cast<T*>(service_slots_[slot]);
        for (auto& s : services_)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                if (!tearing_down_) {
                    if (slot >= service_slots_.size()) service_slots_.resize(slot + 1);
                    service_slots_[slot] = t;
                }
                return t;
            }
        return nullptr;
    }

    // The window lost or regained focus.
    void notify_focus(bool focused);

private:
    friend class GameObject;
    // The frame's passes each visit only the components that may have work there.
    enum Pass { pass_start, pass_fixed_update, pass_update, pass_late_update, pass_all, pass_count };
    template <class T>
    static std::size_t service_slot() {
        static const std::size_t slot = next_service_slot();
        return slot;
    }
    static std::size_t next_service_slot();
    struct TypedListBase {
        virtual ~TypedListBase() = default;
        std::uint64_t generation = 0;
    };
    template <class T>
    struct TypedList : TypedListBase {
        std::vector<T*> items;
    };
    const std::vector<Component*>& pass_list(Pass pass);
    template <class F>
    void for_each_live(Pass pass, F&& f);
    void step_fixed();
    void apply_pending_loads();
    void advance_async_loads();
    bool build_scene(int build_index, Scene& into, std::string& error);
    void activate_scene(std::unique_ptr<Scene> scene);
    void unload_active_scene();
    void destroy_now(GameObject* object);
    void destroy_now(Component* component);
    void flush_destroys();
    void run_scene_change_hooks();

    Clock clock_;
    RoutineScheduler routines_;
    InputState input_;
    std::unique_ptr<RecordingHost> owned_host_;
    HostServices* host_;
    DisplaySettings display_;
    std::optional<int> memory_mb_;
    Rng rng_;

    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::vector<BuildEntry> build_list_;
    SceneFileLoader file_loader_;
    int pending_load_ = -1;
    std::vector<std::shared_ptr<AsyncLoadState>> async_loads_;
    std::vector<std::function<void()>> scene_change_hooks_;

    struct PendingDestroy {
        std::shared_ptr<Object::Handle> target;
        std::int64_t at_ns;
    };
    std::vector<PendingDestroy> destroys_;
    std::vector<System*> systems_;
    std::vector<std::unique_ptr<Service>> services_;
    std::vector<void*> service_slots_;  // by service_slot<T>()
    bool tearing_down_ = false;
    std::vector<Component*> order_;
    bool order_dirty_ = true;
    std::uint64_t order_generation_ = 0;                       // counts rebuilds of order_
    std::vector<std::unique_ptr<TypedListBase>> typed_lists_;  // by service_slot<T>()
    std::vector<Component*> passes_[pass_all];
    bool passes_dirty_ = true;
    std::uint64_t passes_epoch_ = 0;
    std::vector<Component*> pass_scratch_;
    Runtime* previous_ = nullptr;
};

template <class T>
const std::vector<T*>& Runtime::components_of() {
    const std::size_t slot = service_slot<TypedList<T>>();
    if (slot >= typed_lists_.size()) typed_lists_.resize(slot + 1);
    auto& base = typed_lists_[slot];
    if (!base) base = std::make_unique<TypedList<T>>();
    auto& list = static_cast<TypedList<T>&>(*base);
    const auto& all = component_order();
    if (list.generation != order_generation_) {
        list.items.clear();
        for (Component* c : all)
            if (T* t = component_cast<T>(c)) list.items.push_back(t);
        list.generation = order_generation_;
    }
    return list.items;
}

// Deferred destroy of an object or component (end of the frame, or after a delay).
void destroy(Object* object, float delay = 0);

// Functions that put the game's static values back to their initial values; every
// new run calls them all.
void register_run_reset(std::function<void()> reset);

}  // namespace eng
