/*
 * Keeps the object tree and derives from it which objects are active and which component callbacks
 * are due. Each change to the tree first fixes links and ownership, then bumps the hierarchy epoch
 * and marks the runtime's order as dirty, and last calls refresh_hierarchy_state, which may run
 * component code. Callbacks can change the same tree again, so flags are set before each callback
 * and tested again after it.
 */
#include "engine/core/game_object.hpp"

#include <algorithm>

#include "engine/core/callbacks.hpp"
#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/scene.hpp"

namespace eng {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children first, then components, so nothing outlives what it points into.
    children_.clear();
    components_.clear();
    detail::hierarchy_changed();
}

GameObject* GameObject::create(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = owned.get();
    if (parent) {
        raw->parent_ = parent;
        raw->transform_.invalidate();
        detail::hierarchy_changed();
        parent->children_.push_back(std::move(owned));
        if (Runtime::has_current()) Runtime::current().mark_order_dirty();
        // Comes last, so that by the time any callback runs the object is linked and owned by its
        // parent.
        raw->refresh_hierarchy_state();
    } else {
        Runtime::current().active_scene().add_root(std::move(owned));
    }
    return raw;
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    refresh_hierarchy_state();
}

void GameObject::refresh_hierarchy_state() {
    // A child needs its own flag and an active parent; a root needs its own flag and a live scene.
    // Callbacks are sent only if the result differs from the stored state, so calling this again
    // changes nothing.
    bool should = active_self_ && (parent_ ? parent_->active_in_hierarchy_ : (scene_ && scene_->live_));
    if (should != active_in_hierarchy_) set_hierarchy_active(should);
}

void GameObject::set_hierarchy_active(bool active) {
    // Set before any callback, so component code sees the new state and a nested set_active is
    // compared with it.
    active_in_hierarchy_ = active;
    detail::hierarchy_changed();
    if (active) {
        // Goes by index because a callback may attach components and make the vector reallocate.
        // Those are woken by attach itself, and the flags below keep this loop from doing it
        // twice.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            if (!active_in_hierarchy_) return;  // a callback deactivated us again
            Component* c = components_[i].get();
            if (c->destroy_marked_) continue;
            if (!c->awoken_) {
                // Marked before the call, so awake runs once per component even if it throws or
                // the object is later switched off and on.
                c->awoken_ = true;
                detail::guarded(*c, "awake", [c] { c->awake(); });
                if (!active_in_hierarchy_) return;
            }
            // awake may have disabled the component or already caused its on_enable, so both flags
            // are read only now.
            if (c->enabled_ && !c->live_) {
                c->live_ = true;
                detail::hierarchy_changed();
                detail::guarded(*c, "on_enable", [c] { c->on_enable(); });
            }
        }
        // Children follow once all components here have had their turn, so a parent's awake comes
        // before its children's. The walk ends if one of them deactivates this object.
        for (std::size_t i = 0; i < children_.size() && active_in_hierarchy_; ++i)
            children_[i]->refresh_hierarchy_state();
    } else {
        auto& routines = Runtime::current().routines();
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            // Done for disabled components too, and before on_disable, so that callback already
            // finds the old routines stopped.
            routines.stop_owner(c);
            if (c->live_) {
                c->live_ = false;
                detail::hierarchy_changed();
                detail::guarded(*c, "on_disable", [c] { c->on_disable(); });
            }
        }
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_hierarchy_state();
    }
}

std::unique_ptr<GameObject> GameObject::detach_from_owner() {
    // Searched from the back: unloading and tearing down take the last one first,
    // which then costs the same however many siblings there are.
    auto take = [this](std::vector<std::unique_ptr<GameObject>>& list) {
        // The reverse iterator's base points one past its element, so stepping on by one before
        // taking base gives the element itself to erase.
        auto it = std::find_if(list.rbegin(), list.rend(), [this](auto& p) { return p.get() == this; });
        if (it == list.rend()) return std::unique_ptr<GameObject>();
        auto owned = std::move(*it);
        list.erase(std::next(it).base());
        return owned;
    };
    std::unique_ptr<GameObject> owned;
    if (parent_)
        owned = take(parent_->children_);
    else if (scene_)
        owned = take(scene_->roots_);
    // Cleared only now, as the two links chose the list to search. active_in_hierarchy_ keeps its
    // old value, which set_parent relies on.
    parent_ = nullptr;
    scene_ = nullptr;
    transform_.invalidate();
    detail::hierarchy_changed();
    if (Runtime::has_current()) Runtime::current().mark_order_dirty();
    return owned;
}

void GameObject::set_parent(GameObject* new_parent, bool world_position_stays) {
    if (new_parent == parent_ && (new_parent || scene_)) return;
    // Putting an object under itself or a descendant would make a ring that owns itself, and walks
    // up the parent links would never end.
    if (new_parent && (new_parent == this || new_parent->is_descendant_of(this))) {
        Log::error("cannot parent '" + path() + "' under its own descendant '" + new_parent->path() + "'");
        return;
    }
    // The world pose and the scene are read while the old links stand; detaching clears them.
    Vec3 wp = transform_.position();
    Quat wr = transform_.rotation();
    Vec3 ws = transform_.lossy_scale();
    Scene* home = scene();
    if (!home && Runtime::has_current()) home = &Runtime::current().active_scene();
    auto owned = detach_from_owner();
    // An object with no parent and no scene has no owner here to take it from, so it stays where
    // it is; adopt is the way in for those.
    if (!owned) return;
    if (new_parent) {
        parent_ = new_parent;
        new_parent->children_.push_back(std::move(owned));
    } else {
        scene_ = home;
        home->roots_.push_back(std::move(owned));
    }
    detail::hierarchy_changed();
    if (world_position_stays) {
        transform_.set_position(wp);
        transform_.set_rotation(wr);
        // The local scale is the world scale over the new parent's: 6 under a parent of 2 becomes
        // 3. On an axis where the parent's scale is almost zero the world value is kept, avoiding
        // the division.
        Vec3 ps = parent_ ? parent_->transform_.lossy_scale() : Vec3::one();
        auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        transform_.set_local_scale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    if (Runtime::has_current()) Runtime::current().mark_order_dirty();
    // Moving between two active parents leaves the state equal, so neither on_disable nor
    // on_enable is sent.
    refresh_hierarchy_state();
}

GameObject* GameObject::adopt(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent_ = this;
    // Only roots carry a scene; the others find theirs by walking up to the root.
    raw->scene_ = nullptr;
    raw->transform_.invalidate();
    detail::hierarchy_changed();
    children_.push_back(std::move(child));
    if (Runtime::has_current()) Runtime::current().mark_order_dirty();
    raw->refresh_hierarchy_state();
    return raw;
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[std::size_t(index)].get();
}

int GameObject::sibling_index() const {
    // A detached object has no siblings, so its own children stand in as the list; it is not among
    // them and the result is 0.
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return 0;
}

GameObject* GameObject::find_child(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        // The first child with the name is taken and not reconsidered: if two are called A and
        // only the second has a B, "A/B" finds nothing. An empty path gives this object.
        for (auto& c : at->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Scene* GameObject::scene() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

std::string GameObject::path() const {
    std::string p = "/" + name_;
    for (const GameObject* o = parent_; o; o = o->parent_) p = "/" + o->name_ + p;
    return p;
}

bool GameObject::is_descendant_of(const GameObject* ancestor) const {
    // Starts at the parent, so an object is not its own descendant.
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    // typeid on the reference gives the dynamic type, even though the component arrives as a base
    // pointer. The slot must be set before a lookup through component_cast can use it.
    c->type_slot_ = detail::type_slot_of(typeid(*c));
    components_.push_back(std::move(component));
    detail::hierarchy_changed();
    if (Runtime::has_current()) Runtime::current().mark_order_dirty();
    // On an inactive object nothing is called yet; set_hierarchy_active wakes the component later.
    if (active_in_hierarchy_) {
        c->awoken_ = true;
        detail::guarded(*c, "awake", [c] { c->awake(); });
        // awake may have deactivated the object, disabled the component or already made it live,
        // so everything is tested again.
        if (active_in_hierarchy_ && c->enabled_ && !c->live_) {
            c->live_ = true;
            detail::hierarchy_changed();
            detail::guarded(*c, "on_enable", [c] { c->on_enable(); });
        }
    }
    return c;
}

namespace {

// Visits depth first, parent before children, and skips everything below an inactive object. True
// means f has what it wants and travels up to end the walk.
template <class F>
bool visit_active(GameObject& o, F& f) {
    if (!o.active_in_hierarchy()) return false;
    if (f(o)) return true;
    for (auto& c : o.children())
        if (visit_active(*c, f)) return true;
    return false;
}

// The active scene comes before the persistent one, so its objects win when names or tags are
// shared.
template <class F>
void visit_scenes(F f) {
    auto& rt = Runtime::current();
    for (Scene* s : {&rt.active_scene(), &rt.persistent_scene()})
        for (auto& r : s->roots())
            if (visit_active(*r, f)) return;
}

}  // namespace

GameObject* GameObject::find(std::string_view name_or_path) {
    auto& rt = Runtime::current();
    if (name_or_path.find('/') != std::string_view::npos) {
        // A match that is inactive does not end the search; the persistent scene is still tried.
        for (Scene* s : {&rt.active_scene(), &rt.persistent_scene()})
            if (GameObject* o = s->find_path(name_or_path); o && o->active_in_hierarchy()) return o;
        return nullptr;
    }
    GameObject* found = nullptr;
    visit_scenes([&](GameObject& o) {
        if (o.name() != name_or_path) return false;
        found = &o;
        return true;
    });
    return found;
}

GameObject* GameObject::find_with_tag(std::string_view tag) {
    GameObject* found = nullptr;
    visit_scenes([&](GameObject& o) {
        if (o.tag() != tag) return false;
        found = &o;
        return true;
    });
    return found;
}

std::vector<GameObject*> GameObject::find_objects_with_tag(std::string_view tag) {
    std::vector<GameObject*> out;
    visit_scenes([&](GameObject& o) {
        if (o.tag() == tag) out.push_back(&o);
        // Returning false keeps the walk going, so every active match is collected.
        return false;
    });
    return out;
}

}  // namespace eng
