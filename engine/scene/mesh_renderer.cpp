#include "engine/scene/mesh_renderer.hpp"

#include "engine/data/registry.hpp"
#include "engine/scene/mesh_library.hpp"

namespace eng {

ENG_REGISTER(MeshRenderer) {
    REG_FIELD(mesh);
    REG_FIELD(size);
    REG_FIELD(variant);
    REG_FIELD(materials);
    REG_FIELD(visible);
    REG_FIELD(cast_shadows);
}

Material& MeshRenderer::material() {
    if (materials.empty()) {
        // Start from what the kind shows in its first slot, so a script that only
        // scrolls the texture keeps the look.
        materials.push_back(default_material(mesh, variant, 0));
    }
    return materials.front();
}

}  // namespace eng
