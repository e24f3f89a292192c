/*
 * Computes world poses from local ones on demand and turns world values back into local ones.
 * Setters change only local values and mark the cached pose stale; the next world read refreshes
 * it, parents first. Hierarchy calls go to the owning GameObject, with null standing for no parent
 * or no match.
 */
#include "engine/core/transform.hpp"

#include "engine/core/game_object.hpp"

namespace eng {

namespace {
Transform* parent_of(const GameObject& o) { return o.parent() ? &o.parent()->transform() : nullptr; }
// A scale axis of about zero cannot be undone; it gives 0 instead of an infinity that would spread
// through later poses.
float safe_div(float a, float b) { return std::fabs(b) > 1e-9f ? a / b : 0.0f; }
}  // namespace

void Transform::refresh() const {
    if (const Transform* p = parent_of(*owner_)) {
        // This call refreshes stale ancestors first, so a fresh object never sits below a stale
        // one. The early stop in invalidate() relies on that.
        const World& pw = p->world();
        // The same operations, in the same order, as composing the parents one by one.
        world_.position = pw.rotation * scale(pw.scale, local_position_) + pw.position;
        world_.rotation = (pw.rotation * local_rotation_).normalized();
        // Scales combine without regard to rotation, so a turned child under an unevenly scaled
        // parent gets only an approximate world scale.
        world_.scale = scale(pw.scale, local_scale_);
    } else {
        world_.position = local_position_;
        world_.rotation = local_rotation_;
        world_.scale = local_scale_;
    }
    stale_ = false;
}

void Transform::invalidate_below() {
    stale_ = true;
    for (auto& child : owner_->children()) child->transform().invalidate();
}

void Transform::set_position(Vec3 world) {
    Transform* p = parent_of(*owner_);
    // With a parent at (10, 0, 0), scale 2 and no rotation, world (12, 0, 0) is stored as local
    // (1, 0, 0).
    local_position_ = p ? p->inverse_transform_point(world) : world;
    invalidate();
}

void Transform::set_rotation(Quat world) {
    Transform* p = parent_of(*owner_);
    // Solves parent * local = world for local; normalizing keeps rounding errors from building up
    // over repeated sets.
    local_rotation_ = (p ? p->rotation().inverse() * world : world).normalized();
    invalidate();
}

Vec3 Transform::transform_point(Vec3 local) const {
    const World& w = world();
    return w.rotation * scale(w.scale, local) + w.position;
}

Vec3 Transform::inverse_transform_point(Vec3 world_point) const {
    const World& w = world();
    // Undoes transform_point in reverse order: position, then rotation, then scale.
    Vec3 v = w.rotation.inverse() * (world_point - w.position);
    return {safe_div(v.x, w.scale.x), safe_div(v.y, w.scale.y), safe_div(v.z, w.scale.z)};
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
