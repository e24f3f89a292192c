#pragma once
// The mesh of a RoadMesh, in the road's own space. Its mesh parts, in order:
// asphalt (the road's material), lines, kerbs, shoulders, bridge concrete.
#include "engine/scene/mesh_library.hpp"
#include "engine/scene/road_mesh.hpp"

namespace eng {

// `far`: the version seen from afar, with the same parts: the asphalt and the
// shoulders take every fourth cross-section, the lines are left out (thinner
// than a pixel out there), the kerbs' blocks and the bridges stay as they are.
Model build_road_model(const RoadMesh& road, World world, bool far = false);

}  // namespace eng
