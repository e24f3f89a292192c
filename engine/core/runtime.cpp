/*
 * Drives one run of the game: it steps each frame in a fixed order, swaps scenes and frees what
 * was destroyed. frame() is the main path; it visits components in passes over lists cached from
 * the scene tree, with the systems stepped around them. A change to the tree only marks those
 * lists stale, and the next pass rebuilds them. Loads and destroys requested by game code are
 * queued for set points of the frame, so that objects are not freed in the middle of a pass.
 */
#include "engine/core/runtime.hpp"

#include <algorithm>
#include <atomic>

#include "engine/core/callbacks.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace eng {

namespace {
Runtime* g_current = nullptr;

std::vector<std::function<void()>>& run_resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void register_run_reset(std::function<void()> reset) { run_resets().push_back(std::move(reset)); }

namespace {

// Systems hand control to game code too (an advert's reward event, say): what
// escapes is logged and the frame goes on.
template <class F>
void guarded_system(System& s, const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::error(std::string(step) + " of " + registered_name_of(typeid(s)) + " threw: " + e.what());
    } catch (...) {
        Log::error(std::string(step) + " of " + registered_name_of(typeid(s)) + " threw an unknown exception");
    }
}

}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : routines_(clock_),
      owned_host_(options.host ? nullptr : std::make_unique<RecordingHost>()),
      host_(options.host ? options.host : owned_host_.get()),
      memory_mb_(options.memory_mb),
      rng_(options.seed),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)),
      active_(std::make_unique<Scene>("", -1)) {
    // Runs nest: the new one hides the current one until its destructor puts that back, so they
    // must end in reverse order. It becomes current before the resets are called, because a reset
    // may reach for Runtime::current().
    previous_ = g_current;
    g_current = this;
    Log::clear();
    for (auto& reset : run_resets()) reset();
    persistent_->live_ = true;
    active_->live_ = true;
}

Runtime::~Runtime() {
    // The hooks run while the scenes still stand, and routines go before the objects that own
    // them. They are cleared again below because teardown callbacks can start new ones.
    run_scene_change_hooks();
    routines_.clear();
    unload_active_scene();
    while (!persistent_->roots_.empty()) destroy_now(persistent_->roots_.back().get());
    routines_.clear();
    active_.reset();
    systems_.clear();
    // A service's teardown may still look others up; those go by the scan from here on.
    tearing_down_ = true;
    service_slots_.clear();
    while (!services_.empty()) services_.pop_back();  // newest first
    g_current = previous_;
}

Runtime& Runtime::current() { return *g_current; }
bool Runtime::has_current() { return g_current != nullptr; }

const std::vector<Component*>& Runtime::component_order() {
    // The walk goes depth first, an object's components before its children, with the active scene
    // ahead of the persistent one. The generation starts at 0 and the first rebuild makes it 1, so
    // components_of sees that a new typed list still has to be filled.
    if (!order_dirty_) return order_;
    order_.clear();
    auto walk = [this](auto& self, GameObject& o) -> void {
        for (auto& c : o.components_) order_.push_back(c.get());
        for (auto& child : o.children_) self(self, *child);
    };
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& root : s->roots_) walk(walk, *root);
    order_dirty_ = false;
    ++order_generation_;
    return order_;
}

std::size_t Runtime::next_service_slot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

const std::vector<Component*>& Runtime::pass_list(Pass pass) {
    const auto& all = component_order();
    if (pass == pass_all) return all;
    // Only live components: what turns one on or off moves the hierarchy epoch.
    if (passes_dirty_ || passes_epoch_ != hierarchy_epoch()) {
        for (auto& list : passes_) list.clear();
        for (Component* c : all) {
            if (!c->live_ || c->destroy_marked_) continue;
            if (!c->started_) passes_[pass_start].push_back(c);
            if (!(c->lacks_ & Component::lacks_fixed_update)) passes_[pass_fixed_update].push_back(c);
            if (!(c->lacks_ & Component::lacks_update)) passes_[pass_update].push_back(c);
            if (!(c->lacks_ & Component::lacks_late_update)) passes_[pass_late_update].push_back(c);
        }
        passes_dirty_ = false;
        passes_epoch_ = hierarchy_epoch();
    }
    return passes_[pass];
}

template <class F>
void Runtime::for_each_live(Pass pass, F&& f) {
    // A copy: callbacks may add objects and components. The buffer is reused; a
    // nested pass simply gets a fresh one.
    std::vector<Component*> list = std::move(pass_scratch_);
    const auto& source = pass_list(pass);
    list.assign(source.begin(), source.end());
    // Components added by a callback wait for the next pass. The live check is made again for each
    // entry because an earlier callback in this pass may have disabled or destroyed it.
    for (Component* c : list)
        if (c->live_ && !c->destroy_marked_) f(*c);
    list.clear();
    pass_scratch_ = std::move(list);
}

void Runtime::frame(double unscaled_seconds) {
    // 1. Input was polled by the caller (window events or the script).
    for (System* s : std::vector<System*>(systems_)) guarded_system(*s, "frame_begin", [s] { s->frame_begin(); });
    clock_.advance(to_ns(unscaled_seconds));  // 2
    apply_pending_loads();                    // 3
    advance_async_loads();
    bool started_any = false;
    for_each_live(pass_start, [&started_any](Component& c) {  // 4
        if (c.started_) return;
        // Set before the call, so a start() that throws is not tried again next frame.
        c.started_ = started_any = true;
        detail::guarded(c, "start", [&c] { c.start(); });
    });
    if (started_any && !passes_dirty_ && passes_epoch_ == hierarchy_epoch())
        std::erase_if(passes_[pass_start], [](Component* c) { return c->started_; });
    while (clock_.accumulator_ns >= clock_.fixed_step_ns) step_fixed();  // 5
    for_each_live(pass_update, [this](Component& c) {                    // 6
        // A component added after step 4 has not started yet; it waits for the next frame, so
        // start() comes before its first update().
        if (!c.started_) return;
        detail::guarded(c, "update", [&c] { c.update(); });
        // The bit was clear when the list was built, so finding it set now means this component
        // should leave the pass at the next rebuild.
        if (c.lacks_ & Component::lacks_update) passes_dirty_ = true;
    });
    routines_.resume_due();                                 // 7
    for_each_live(pass_late_update, [this](Component& c) {  // 8
        if (!c.started_) return;
        detail::guarded(c, "late_update", [&c] { c.late_update(); });
        if (c.lacks_ & Component::lacks_late_update) passes_dirty_ = true;
    });
    // The loops walk a copy, since a step may create a service that is a System, and add_system
    // would then reorder systems_ under them.
    for (System* s : std::vector<System*>(systems_))  // 9
        guarded_system(*s, "frame_end", [s] { s->frame_end(); });
    for (System* s : std::vector<System*>(systems_))  // 10
        guarded_system(*s, "render", [s] { s->render(); });
    flush_destroys();  // 11
    apply_pending_loads();
    input_.begin_frame();
}

void Runtime::frames(int count, double unscaled_seconds) {
    for (int i = 0; i < count; ++i) frame(unscaled_seconds);
}

void Runtime::step_fixed() {
    // Read once, so the time taken from the accumulator and the time given to the systems agree
    // even if a callback changes the step. With 50 ms accumulated and a 20 ms step, frame() calls
    // this twice and 10 ms are left over.
    std::int64_t step = clock_.fixed_step_ns;
    clock_.accumulator_ns -= step;
    clock_.in_fixed_step = true;
    for_each_live(pass_fixed_update, [this](Component& c) {
        if (!c.started_) return;
        detail::guarded(c, "fixed_update", [&c] { c.fixed_update(); });
        if (c.lacks_ & Component::lacks_fixed_update) passes_dirty_ = true;
    });
    for (System* s : std::vector<System*>(systems_))
        guarded_system(*s, "fixed_step", [s, step] { s->fixed_step(float(to_seconds(step))); });
    clock_.in_fixed_step = false;
}

void Runtime::add_system(System* system) {
    systems_.push_back(system);
    // Stable, so systems of equal order run in the order they were added.
    std::stable_sort(systems_.begin(), systems_.end(), [](System* a, System* b) { return a->order < b->order; });
}

void Runtime::remove_system(System* system) { std::erase(systems_, system); }

void Runtime::notify_focus(bool focused) {
    for_each_live(pass_all, [focused](Component& c) {
        detail::guarded(c, "on_application_focus", [&c, focused] { c.on_application_focus(focused); });
    });
}

// ---- scenes ----

void Runtime::set_build_list(std::vector<BuildEntry> entries) { build_list_ = std::move(entries); }

int Runtime::build_index_of(std::string_view name) const {
    for (std::size_t i = 0; i < build_list_.size(); ++i)
        if (build_list_[i].name == name) return int(i);
    return -1;
}

void Runtime::add_scene_change_hook(std::function<void()> hook) { scene_change_hooks_.push_back(std::move(hook)); }

void Runtime::run_scene_change_hooks() {
    // A hook must not add another hook, as growing the vector would break this loop.
    for (auto& hook : scene_change_hooks_) hook();
}

bool Runtime::build_scene(int index, Scene& into, std::string& error) {
    if (index < 0 || index >= int(build_list_.size())) {
        error = "build index " + std::to_string(index) + " is not in the build list";
        return false;
    }
    const BuildEntry& entry = build_list_[std::size_t(index)];
    if (entry.build) return entry.build(into, error);
    if (!file_loader_) {
        error = "no scene file loader for '" + entry.file + "'";
        return false;
    }
    return file_loader_(entry.file, into, error);
}

bool Runtime::load_scene_now(int index, std::string* error_out) {
    std::string error;
    std::string name = index >= 0 && index < int(build_list_.size()) ? build_list_[std::size_t(index)].name : "";
    auto staged = std::make_unique<Scene>(name, index);
    // The new scene is built in full before the old one is touched, so a failure can simply
    // return. It is not live until activate_scene.
    if (!build_scene(index, *staged, error)) {
        Log::error("scene load failed: " + error);
        if (error_out) *error_out = error;
        return false;
    }
    activate_scene(std::move(staged));
    return true;
}

void Runtime::request_load(int index) {
    if (index < 0 || index >= int(build_list_.size())) {
        Log::error("scene load ignored: build index " + std::to_string(index) + " is not in the build list");
        return;
    }
    // The last request before the load is applied wins: asking for 2 and then 3 loads only 3. A
    // bad index has returned above, so it cannot displace a good one.
    pending_load_ = index;
}

AsyncLoad Runtime::request_load_async(int index) {
    auto state = std::make_shared<AsyncLoadState>();
    state->build_index = index;
    if (index < 0 || index >= int(build_list_.size())) {
        Log::error("scene load ignored: build index " + std::to_string(index) + " is not in the build list");
        state->failed = state->done = true;
        return AsyncLoad(state);
    }
    async_loads_.push_back(state);
    return AsyncLoad(state);
}

void Runtime::advance_async_loads() {
    for (auto& s : async_loads_) {
        // Progress moves one stage per frame: 0 to 0.45 when the scene is built, then 0.45 to 0.9
        // on the next frame. At 0.9 the load rests until apply_pending_loads may activate it.
        if (s->done || s->progress >= 0.9f) continue;
        if (!s->staged) {
            // Building the objects is the work of the load; activation (awake and
            // the rest) waits for permission.
            std::string error;
            s->staged = std::make_unique<Scene>(build_list_[std::size_t(s->build_index)].name, s->build_index);
            if (!build_scene(s->build_index, *s->staged, error)) {
                Log::error("scene load failed: " + error);
                s->staged.reset();
                s->failed = s->done = true;
                continue;
            }
            s->progress = 0.45f;
        } else {
            s->progress = 0.9f;
        }
    }
    std::erase_if(async_loads_, [](auto& s) { return s->done; });
}

void Runtime::apply_pending_loads() {
    if (pending_load_ >= 0) {
        int index = pending_load_;
        // Cleared before loading, so a request made by callbacks during the change is kept for the
        // next call.
        pending_load_ = -1;
        // An immediate load replaces any background load still waiting.
        for (auto& s : async_loads_) s->failed = s->done = true, s->staged.reset();
        async_loads_.clear();
        load_scene_now(index);
        return;
    }
    for (auto& s : async_loads_) {
        if (s->done || s->progress < 0.9f || !s->allow_scene_activation || !s->staged) continue;
        s->progress = 1.0f;
        s->done = true;
        // Taken out first, because the erase removes this entry and leaves `s` dangling. The
        // return then ends a loop whose vector has changed, so one call activates at most one
        // background load.
        auto staged = std::move(s->staged);
        std::erase_if(async_loads_, [](auto& x) { return x->done; });
        activate_scene(std::move(staged));
        return;
    }
}

void Runtime::unload_active_scene() {
    if (!active_) return;
    // Persistent root objects move out of the scene before it goes; a persistent
    // child dies with its parent.
    auto& roots = active_->roots_;
    // Roots A, P, B, Q with P and Q persistent become A, B, P, Q; P and Q move over in that order,
    // and the emptied pointers left behind are erased.
    auto kept = std::stable_partition(roots.begin(), roots.end(), [](auto& r) { return !r->persistent_; });
    for (auto it = kept; it != roots.end(); ++it) {
        (*it)->scene_ = persistent_.get();
        persistent_->roots_.push_back(std::move(*it));
    }
    roots.erase(kept, roots.end());
    while (!active_->roots_.empty()) destroy_now(active_->roots_.back().get());
    mark_order_dirty();
}

void Runtime::activate_scene(std::unique_ptr<Scene> scene) {
    run_scene_change_hooks();
    unload_active_scene();
    active_ = std::move(scene);
    active_->live_ = true;
    mark_order_dirty();
    // An index loop that reads size() each time, because refreshing one root may add more roots to
    // the scene.
    for (std::size_t i = 0; i < active_->roots_.size(); ++i) active_->roots_[i]->refresh_hierarchy_state();
}

// ---- destroy ----

void destroy(Object* object, float delay) {
    if (object) Runtime::current().destroy(object, delay);
}

// A zero or negative delay marks the object at once, so the passes skip it although it is freed
// later; with a positive delay it goes on running until due. At 10 s of scaled time a delay of 2
// falls due at 12 s.
void Runtime::destroy(Object* object, float delay) {
    if (!object) return;
    if (delay <= 0) {
        object->destroy_marked_ = true;
        detail::hierarchy_changed();
    }
    destroys_.push_back({object->handle(), clock_.scaled_ns + to_ns(std::max(delay, 0.0f))});
}

void Runtime::flush_destroys() {
    // Due entries go out in batches, in queue order; what their callbacks queue
    // joins the next batch, so one frame's many destroys stay linear.
    std::vector<PendingDestroy> due;
    for (;;) {
        due.clear();
        std::erase_if(destroys_, [&](PendingDestroy& d) {
            if (d.at_ns > clock_.scaled_ns) return false;
            due.push_back(std::move(d));
            return true;
        });
        if (due.empty()) return;
        for (PendingDestroy& d : due) {
            // The entry holds a handle, not the object. A null target means the object has already
            // gone, for instance with a parent destroyed earlier in the batch.
            Object* o = d.target->target;
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                destroy_now(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                destroy_now(c);
        }
    }
}

void Runtime::destroy_now(Component* c) {
    // Routines stop first, so none of them resumes on a half-destroyed component. After that,
    // on_disable is called only if the component was live, and on_destroy only if it was awoken.
    routines_.stop_owner(c);
    if (c->live_) {
        c->live_ = false;
        detail::guarded(*c, "on_disable", [c] { c->on_disable(); });
    }
    if (c->awoken_) detail::guarded(*c, "on_destroy", [c] { c->on_destroy(); });
    auto& list = c->object_->components_;
    // Looked up after the callbacks, which may have changed the list. The component leaves the
    // list before it is freed at the end of the block below.
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        auto owned = std::move(*it);
        list.erase(it);
    }
    mark_order_dirty();
}

void Runtime::destroy_now(GameObject* o) {
    o->destroy_marked_ = true;
    detail::hierarchy_changed();
    // The object is switched off first, then on_destroy goes from parent to children while the
    // tree is still whole. Only then is it detached and freed, so `o` must not be used after the
    // reset.
    if (o->active_in_hierarchy_) o->set_hierarchy_active(false);
    auto notify = [this](auto& self, GameObject& g) -> void {
        for (std::size_t i = 0; i < g.components_.size(); ++i) {
            Component* c = g.components_[i].get();
            routines_.stop_owner(c);
            if (c->awoken_) detail::guarded(*c, "on_destroy", [c] { c->on_destroy(); });
        }
        for (std::size_t i = 0; i < g.children_.size(); ++i) self(self, *g.children_[i]);
    };
    notify(notify, *o);
    auto owned = o->detach_from_owner();
    owned.reset();
    mark_order_dirty();
}

}  // namespace eng
