/*
 * Copies a GameObject subtree in two passes and puts the result into a scene. The first pass
 * builds new objects and components and records which copy stands for which original. The second
 * rewrites references through that map, so it can only run once the whole subtree exists. Both
 * public overloads then rename the root and place it, differing only in where the pose comes from.
 */
#include "engine/data/instantiate.hpp"

#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"

namespace eng {

namespace {

using CopyMap = std::unordered_map<const Object*, Object*>;

// Only registered fields are carried over; other component members keep what the constructor gave
// them.
std::unique_ptr<GameObject> clone_tree(const GameObject& src, CopyMap& map) {
    auto copy = std::make_unique<GameObject>(src.name());
    map[&src] = copy.get();
    copy->set_tag(src.tag());
    copy->set_active(src.active_self());
    copy->transform().set_local_position(src.transform().local_position());
    copy->transform().set_local_rotation(src.transform().local_rotation());
    copy->transform().set_local_scale(src.transform().local_scale());
    for (auto& c : src.components()) {
        const TypeInfo* type = Registry::instance().type_of(*c);
        // A skipped component gets no map entry, so references to it still point at the original
        // after remapping.
        if (!type || !type->create) {
            Log::warning("instantiate: " + component_type_name(*c) + " on '" + src.path() +
                         "' is not registered and was not copied");
            continue;
        }
        auto cc = type->create();
        // Values and the enabled flag go in before attach, so the component joins its object
        // already filled.
        for (const FieldInfo* f : type->all_fields()) f->copy(*cc, *c);
        cc->set_enabled(c->enabled());
        map[c.get()] = copy->attach(std::move(cc));
    }
    for (auto& child : src.children()) copy->adopt(clone_tree(*child, map));
    return copy;
}

void remap_tree(GameObject& o, const CopyMap& map) {
    RemapFn fn = [&map](Object* original) {
        auto it = map.find(original);
        // Objects outside the subtree are not in the map and stay shared: a link to a copied child
        // moves to the new child, a link to something elsewhere is kept.
        return it == map.end() ? original : it->second;
    };
    for (auto& c : o.components())
        if (const TypeInfo* type = Registry::instance().type_of(*c))
            for (const FieldInfo* f : type->all_fields())
                if (f->remap) f->remap(*c, fn);
    for (auto& child : o.children()) remap_tree(*child, map);
}

GameObject* place(std::unique_ptr<GameObject> copy, GameObject* parent, const Vec3* position, const Quat* rotation) {
    // Set the pose before the copy joins the scene, so awake sees it in place.
    GameObject* raw = copy.get();
    if (!parent) {
        // A root has no parent, so its local pose is its world pose.
        if (position) raw->transform().set_local_position(*position);
        if (rotation) raw->transform().set_local_rotation(*rotation);
        Runtime::current().active_scene().add_root(std::move(copy));
        return raw;
    }
    // Under a parent the world pose depends on it; join inactive, place, then activate.
    bool was_active = raw->active_self();
    raw->set_active(false);
    parent->adopt(std::move(copy));
    if (position) raw->transform().set_position(*position);
    if (rotation) raw->transform().set_rotation(*rotation);
    // Puts back the object's own flag, so a copy of an inactive original stays inactive.
    raw->set_active(was_active);
    return raw;
}

}  // namespace

GameObject* instantiate(const GameObject& original, GameObject* parent) {
    CopyMap map;
    auto copy = clone_tree(original, map);
    remap_tree(*copy, map);
    copy->set_name(original.name() + "(Clone)");
    // The world pose is kept, not the local one: an original at world x 5 under a parent at x 3 is
    // cloned to x 5 under whichever parent is given.
    Vec3 p = original.transform().position();
    Quat r = original.transform().rotation();
    return place(std::move(copy), parent, &p, &r);
}

GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    CopyMap map;
    auto copy = clone_tree(original, map);
    remap_tree(*copy, map);
    copy->set_name(original.name() + "(Clone)");
    return place(std::move(copy), parent, &position, &rotation);
}

}  // namespace eng
