#pragma once
// Tags are read on the touching collider's object, or failing that on its body's.
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/rigidbody.hpp"

namespace gameplay {

inline bool tagged(const eng::Collider& other, std::string_view tag) {
    if (other.game_object().compare_tag(tag)) return true;
    const eng::Rigidbody* body = other.attached_rigidbody();
    return body && body->game_object().compare_tag(tag);
}

inline bool tagged(const eng::Collision& c, std::string_view tag) {
    if (c.game_object && c.game_object->compare_tag(tag)) return true;
    return c.rigidbody && c.rigidbody->game_object().compare_tag(tag);
}

// The other side's tag as the damage log prints it.
inline std::string_view tag_of(const eng::Collision& c) {
    if (c.game_object && !c.game_object->tag().empty()) return c.game_object->tag();
    if (c.rigidbody) return c.rigidbody->game_object().tag();
    return c.game_object ? std::string_view(c.game_object->tag()) : std::string_view();
}

// Slow motion stretches the physics step with the time scale.
void slow_motion(float scale);
// Back to normal speed and the standard physics step.
void normal_speed();

}  // namespace gameplay
