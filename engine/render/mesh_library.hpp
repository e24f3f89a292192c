#pragma once
// The catalogue of procedural meshes a MeshRenderer can name. Every kind is made
// by code from boxes, prisms, cylinders and rough balls, with a palette in its
// vertex colours and one default material per part:
//   shapes:   box, sphere, cylinder, cone, plane, quad
//   scenery:  tree (variants 0-2), pine, snowy_pine, cactus (0-1), rock, side_stone,
//             bush, fence, lamp, waterfall, world_tree, world_rock (these two pick
//             the tree or rock of the world the sky shows)
//   vehicles: bike (0-5), car (0-2), truck, ambulance
//   race:     finish_gate, health_bar
//   figures:  rider, civilian (posed every frame from their Animator; figure.hpp)
// `size` scales the kind's natural size (for the plain shapes it is the size).
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/sky.hpp"

namespace eng {

struct Model {
    Mesh mesh;
    std::vector<Material> materials;  // one per mesh part
};

// False (and `out` empty) for an unknown kind.
bool build_model(std::string_view kind, int variant, Vec3 size, World world, Model& out);
bool is_mesh_kind(std::string_view kind);
bool is_figure_kind(std::string_view kind);
// Props that low quality levels thin out.
bool is_detail_kind(std::string_view kind);
// The material a kind shows in `slot` (in the world the sky shows now).
Material default_material(std::string_view kind, int variant, int slot);
std::vector<std::string> mesh_kinds();

}  // namespace eng
