#pragma once
// Position, rotation and scale of one object relative to its parent. The hierarchy
// itself (parent, ordered children) belongs to GameObject; Transform forwards to it.
// The world pose is cached: a change to a local value or to the hierarchy marks
// the object and everything below it stale, and the next world read recomputes
// it from the parent's (cached) pose with the same arithmetic as a full walk.
#include <string_view>

#include "engine/core/math.hpp"

namespace eng {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& game_object() const { return *owner_; }

    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p) {
        local_position_ = p;
        invalidate();
    }
    Quat local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quat q) {
        local_rotation_ = q.normalized();
        invalidate();
    }
    Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
    void set_local_euler_angles(Vec3 deg) {
        local_rotation_ = Quat::euler(deg);
        invalidate();
    }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) {
        local_scale_ = s;
        invalidate();
    }

    Vec3 position() const { return world().position; }
    void set_position(Vec3 world);
    Quat rotation() const { return world().rotation; }
    void set_rotation(Quat world);
    Vec3 euler_angles() const { return rotation().euler_angles(); }
    void set_euler_angles(Vec3 deg) { set_rotation(Quat::euler(deg)); }
    Vec3 lossy_scale() const { return world().scale; }
    void set_position_and_rotation(Vec3 p, Quat q) {
        set_position(p);
        set_rotation(q);
    }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
    Vec3 inverse_transform_direction(Vec3 world) const { return rotation().inverse() * world; }

    void translate(Vec3 world_delta) { set_position(position() + world_delta); }
    void rotate(Vec3 local_euler_deg) { set_local_rotation(local_rotation_ * Quat::euler(local_euler_deg)); }

    // Hierarchy, forwarded to the owning object.
    Transform* parent() const;
    void set_parent(Transform* parent, bool world_position_stays = true);
    int child_count() const;
    Transform* get_child(int index) const;
    Transform* find(std::string_view relative_path) const;
    int sibling_index() const;

private:
    friend class GameObject;
    friend class Scene;
    struct World {
        Vec3 position{};
        Quat rotation{};
        Vec3 scale = Vec3::one();
    };
    const World& world() const {
        if (stale_) refresh();
        return world_;
    }
    void refresh() const;
    // Marks this object and its descendants stale. A stale object's descendants are
    // always stale too, so the walk stops at the first one already marked.
    void invalidate() {
        if (!stale_) invalidate_below();
    }
    void invalidate_below();

    GameObject* owner_;
    Vec3 local_position_{};
    Quat local_rotation_{};
    Vec3 local_scale_ = Vec3::one();
    mutable World world_;
    mutable bool stale_ = true;
};

}  // namespace eng
