#pragma once
// Copies of objects: the whole subtree with its registered components and their
// field values. References into the copied subtree point at the copy.
#include "engine/core/game_object.hpp"

namespace eng {

GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);

}  // namespace eng
