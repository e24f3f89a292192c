#pragma once
// Small helpers for scene references the level designer wires: a missing one is
// logged (naming the component and the field) and then skipped.
#include <string>
#include <string_view>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace gameplay {

inline void missing(std::string_view owner, std::string_view field) {
    eng::Log::warning(std::string(owner) + ": '" + std::string(field) + "' is not set in the scene");
}

// Shows or hides a wired object; false (logged) when the reference is empty.
inline bool set_active(const eng::Ref<eng::GameObject>& object, bool active, std::string_view owner,
                       std::string_view field) {
    if (!object) {
        missing(owner, field);
        return false;
    }
    object->set_active(active);
    return true;
}

}  // namespace gameplay
