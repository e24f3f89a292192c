/*
 * Shows or hides the bar's mesh each frame by its straight-line distance from the main camera.
 */
#include "game/gameplay/Enemy_Health_Bar_Script.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/data/registry.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/mesh_renderer.hpp"

ENG_REGISTER(Enemy_Health_Bar_Script) { REG_FIELD(nearest); }

// A distance that is not finite counts as shown, since comparing NaN would give false and hide the
// bar. Exactly `nearest` is shown too.
bool Enemy_Health_Bar_Script::shown_at(float camera_distance, float nearest) {
    return !std::isfinite(camera_distance) || camera_distance >= nearest;
}

// After the camera has moved for this frame.
void Enemy_Health_Bar_Script::late_update() {
    auto* bar = game_object().get_component<eng::MeshRenderer>();
    eng::Camera* cam = eng::Camera::main();
    if (!bar || !cam) return;
    eng::Vec3 d = transform().position() - cam->transform().position();
    bar->visible = shown_at(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), nearest);
}
