#pragma once
// A scene object: name, tag, active flag, transform, ordered children and
// components. An object owns its children and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace eng {

class Scene;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    // Creates an object in the active scene, or under `parent`.
    static GameObject* create(std::string name, GameObject* parent = nullptr);

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    void set_parent(GameObject* parent, bool world_position_stays = true);
    // Takes a detached object as the last child (scene readers and copies use this).
    GameObject* adopt(std::unique_ptr<GameObject> child);
    int child_count() const { return int(children_.size()); }
    GameObject* child(int index) const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    int sibling_index() const;
    // "A/B/C" below this object; includes inactive objects.
    GameObject* find_child(std::string_view relative_path) const;
    GameObject* root();
    Scene* scene() const;
    // "/Root/Child" from the scene root.
    std::string path() const;
    bool is_descendant_of(const GameObject* ancestor) const;

    // Components.
    template <class T, class... Args>
    T* add_component(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    Component* attach(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (auto* t = component_cast<T>(c.get()); t && !c->destroy_marked()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = component_cast<T>(c.get()); t && !c->destroy_marked()) out.push_back(t);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* get_component_in_parent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->get_component<T>()) return t;
        return nullptr;
    }
    // This object first, then its descendants depth first; inactive ones only on request.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_ && parent_) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (auto& c : children_)
            if (include_inactive || c->active_self_)
                if (T* t = c->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
        if (!include_inactive && !active_self_) return;
        for (auto* t : get_components<T>()) out.push_back(t);
        for (auto& c : children_) c->get_components_in_children(out, include_inactive);
    }

    // Marks the object to survive scene loads while it is a root object.
    void set_persistent(bool persistent) { persistent_ = persistent; }
    bool persistent() const { return persistent_; }

    // Lookups over the loaded scenes, active objects only: "Name" or "/Path/To".
    static GameObject* find(std::string_view name_or_path);
    static GameObject* find_with_tag(std::string_view tag);
    static std::vector<GameObject*> find_objects_with_tag(std::string_view tag);

private:
    friend class Scene;
    friend class Runtime;
    void refresh_hierarchy_state();
    void set_hierarchy_active(bool active);
    std::unique_ptr<GameObject> detach_from_owner();

    std::string name_;
    std::string tag_ = "Untagged";
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool persistent_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on root objects only
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}

}  // namespace eng
