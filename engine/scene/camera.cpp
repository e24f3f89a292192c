/*
 * Registers the camera's fields and picks the drawing camera by scanning the current runtime's
 * cameras.
 */
#include "engine/scene/camera.hpp"

#include "engine/core/runtime.hpp"
#include "engine/data/registry.hpp"

namespace eng {

ENG_REGISTER(Camera) {
    REG_FIELD(fov);
    REG_FIELD(near_clip);
    REG_FIELD(far_clip);
    REG_FIELD(depth);
}

Camera* Camera::main() {
    if (!Runtime::has_current()) return nullptr;
    Camera* best = nullptr;
    // The strict comparison below keeps the earlier camera when depths tie.
    for (Camera* cam : Runtime::current().components_of<Camera>())
        if (cam->is_active_and_enabled() && !cam->destroy_marked())
            if (!best || cam->depth > best->depth) best = cam;
    return best;
}

}  // namespace eng
