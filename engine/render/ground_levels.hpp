#pragma once
// The ground in square chunks, each in two versions: its full grid for near
// by, and for far away a coarser one with square blocks of cells merged. A
// block keeps every grid point on its rim that is a corner of the block or
// cell beside it (and every one on an edge against the next chunk), so near
// and far chunks side by side meet without cracks.
#include <vector>

#include "engine/render/gpu_mesh.hpp"
#include "engine/scene/mesh.hpp"

namespace eng {

// Metres a merged block may lie off the full grid at a grid point: far props
// stand on the full heights, so more would show as floating or sunken trunks.
inline constexpr float ground_most_error = 1.0f;

// A coarser version still, for farther away: blocks up to `coarsest` cells a
// side, whose grid points may lie `error_scale` times as far off.
struct FartherLevel {
    int coarsest = 0;  // 0: none
    float error_scale = 1;
};

// `mesh` is the ground as built: one part, nx * nz cells row by row, two
// triangles (six vertices) each. `most_error` gives, for each of the
// (nx + 1) * (nz + 1) grid points, the metres a merged block may lie off it (a
// negative one keeps the cells around the point whole, as beside the road).
// Blocks are `coarsest` cells a side at most (a power of two; halved where the
// ground is too rough). Chunk c's near version becomes part c and its far
// version part c + chunks, and with `farther` its coarser one part c + 2 *
// chunks; the bounds are the near version's. Returns no chunks, and leaves the
// mesh alone, when it is not of that layout.
std::vector<PartBounds> split_ground_levels(Mesh& mesh, int nx, int nz, const std::vector<float>& most_error,
                                            int chunk_cells, int coarsest = 2, FartherLevel farther = {});

}  // namespace eng
