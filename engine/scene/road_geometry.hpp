#pragma once
// The mesh of a RoadMesh, in the road's own space. Its mesh parts, in order:
// asphalt (the road's material), lines, kerbs, shoulders, bridge concrete.
#include "engine/scene/mesh_library.hpp"
#include "engine/scene/road_mesh.hpp"

namespace eng {

Model build_road_model(const RoadMesh& road, World world);

}  // namespace eng
