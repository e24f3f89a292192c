#pragma once
// Rolling low-poly ground around the object: gentle hills that settle flat
// beside `road` (just below it) and open into a valley under its bridges. With
// follow_world the ground takes the grass, sand or snow of the world the sky
// shows; otherwise `material`.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/mesh_library.hpp"

namespace eng {

class RoadMesh;

class Terrain : public Component {
public:
    Vec2 size{400, 400};  // metres across x and z, centred on the object
    float cell = 8;       // metres per grid step
    float hill_height = 18;
    int seed = 1;
    Ref<RoadMesh> road;
    float flat_margin = 6;  // metres of flat ground beyond the road's shoulders
    bool follow_world = true;
    Material material = *find_material("Grass");
    bool visible = true;

    std::uint64_t shape_hash() const;
};

// The ground's mesh in the terrain's own space (one part).
Model build_terrain_model(const Terrain& terrain, World world);

}  // namespace eng
