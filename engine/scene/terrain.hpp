#pragma once
// Rolling low-poly ground around the object: gentle hills that settle flat
// beside `road` (just below it) and open into a valley under its bridges. With
// follow_world the ground takes the grass, sand or snow of the world the sky
// shows; otherwise `material`. With `collider` the ground is solid too: at start
// it gives its object a HeightfieldCollider of the same grid and triangles, sunk
// out of the way under the flat band the road's own collider already covers.
#include <cstdint>
#include <vector>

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
    bool collider = true;

    std::uint64_t shape_hash() const;
    void start() override;
};

// The ground's grid in the terrain's own space: (nx + 1) * (nz + 1) heights, row by row.
struct TerrainGrid {
    int nx = 0, nz = 0;
    std::vector<float> height;
    std::vector<float> road_distance;  // plan distance to the road line (1e9 without a road)
    std::vector<float> bridge;         // the road's bridge weight there, 0..1
    float road_half = 0;               // the road's half width with kerbs and shoulders
    Vec3 local(const Terrain& t, int i, int k) const;
    std::size_t at(int i, int k) const { return std::size_t(k * (nx + 1) + i); }
};
TerrainGrid build_terrain_grid(const Terrain& terrain);

// How far the ground's collider sinks under the road's band (metres).
inline constexpr float terrain_sink_under_road = 3;
// The collider's heights: the grid's, with the points under the road's band sunk.
std::vector<float> terrain_collider_heights(const Terrain& terrain, const TerrainGrid& grid);

// The ground's mesh in the terrain's own space (one part), optionally from its grid already built.
Model build_terrain_model(const Terrain& terrain, World world);
Model build_terrain_model(const Terrain& terrain, World world, const TerrainGrid& grid);

}  // namespace eng
