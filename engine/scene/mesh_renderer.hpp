#pragma once
// One of the procedural meshes on its object, as the renderer draws it. `mesh`
// names a registered kind (mesh_library.hpp: "box", "tree", "bike", ...), `size` and
// `variant` shape it, and `materials` replace the kind's own look slot by slot
// (a kind has one slot per part; slots left out keep the kind's own material).
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/material.hpp"

namespace eng {

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    Vec3 size{1, 1, 1};
    int variant = 0;
    std::vector<Material> materials;
    bool visible = true;
    bool cast_shadows = true;

    // The first slot, made on first use: the object's own material instance that
    // scripts tint or scroll.
    Material& material();
    // Replaces the whole list (scenery that dresses itself for the world).
    void set_materials(std::vector<Material> list) { materials = std::move(list); }
    bool drawn() const { return visible && is_active_and_enabled(); }
};

}  // namespace eng
