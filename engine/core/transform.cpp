#include "engine/core/transform.hpp"

#include "engine/core/game_object.hpp"

namespace eng {

namespace {
Transform* parent_of(const GameObject& o) { return o.parent() ? &o.parent()->transform() : nullptr; }
float safe_div(float a, float b) { return std::fabs(b) > 1e-9f ? a / b : 0.0f; }
}  // namespace

Vec3 Transform::position() const {
    Transform* p = parent_of(*owner_);
    return p ? p->transform_point(local_position_) : local_position_;
}

void Transform::set_position(Vec3 world) {
    Transform* p = parent_of(*owner_);
    local_position_ = p ? p->inverse_transform_point(world) : world;
}

Quat Transform::rotation() const {
    Transform* p = parent_of(*owner_);
    return p ? (p->rotation() * local_rotation_).normalized() : local_rotation_;
}

void Transform::set_rotation(Quat world) {
    Transform* p = parent_of(*owner_);
    local_rotation_ = (p ? p->rotation().inverse() * world : world).normalized();
}

Vec3 Transform::lossy_scale() const {
    Transform* p = parent_of(*owner_);
    return p ? scale(p->lossy_scale(), local_scale_) : local_scale_;
}

Vec3 Transform::transform_point(Vec3 local) const { return rotation() * scale(lossy_scale(), local) + position(); }

Vec3 Transform::inverse_transform_point(Vec3 world) const {
    Vec3 v = rotation().inverse() * (world - position());
    Vec3 s = lossy_scale();
    return {safe_div(v.x, s.x), safe_div(v.y, s.y), safe_div(v.z, s.z)};
}

Transform* Transform::parent() const { return parent_of(*owner_); }

void Transform::set_parent(Transform* parent, bool world_position_stays) {
    owner_->set_parent(parent ? &parent->game_object() : nullptr, world_position_stays);
}

int Transform::child_count() const { return owner_->child_count(); }

Transform* Transform::get_child(int index) const {
    GameObject* c = owner_->child(index);
    return c ? &c->transform() : nullptr;
}

Transform* Transform::find(std::string_view relative_path) const {
    GameObject* c = owner_->find_child(relative_path);
    return c ? &c->transform() : nullptr;
}

int Transform::sibling_index() const { return owner_->sibling_index(); }

}  // namespace eng
